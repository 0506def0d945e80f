#include "editfixture.h"

#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zydatepicker.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTableView>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Everything a control of the window shows, one line per control, in the window's order.
QStringList snapshot(const frmPersonal *form)
{
    QStringList out;
    const auto controls = form->findChildren<QWidget *>();
    for (const QWidget *w : controls) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString line = w->objectName() + QLatin1Char('|') + (w->isEnabled() ? QLatin1String("on") : QLatin1String("off"));
        if (auto *box = qobject_cast<const QLineEdit *>(w)) {
            line += QLatin1Char('|') + (box->isReadOnly() ? QLatin1String("ro|") : QLatin1String("rw|")) + box->text()
                + QLatin1Char('|') + box->palette().color(QPalette::Text).name();
        } else if (auto *multi = qobject_cast<const widgets::ZyMultiLineTextBox *>(w)) {
            line += QLatin1Char('|') + multi->text();
        } else if (auto *list = qobject_cast<const widgets::ZyComboBox *>(w)) {
            line += QStringLiteral("|%1/%2|").arg(list->listIndex()).arg(list->listCount()) + list->text()
                + QLatin1Char('|') + list->palette().color(QPalette::Text).name();
        } else if (auto *picker = qobject_cast<const widgets::ZyDatePicker *>(w)) {
            line += QLatin1Char('|') + picker->property("CurrentDate").toDate().toString(Qt::ISODate);
        } else if (auto *check = qobject_cast<const widgets::ZyCheckBox *>(w)) {
            line += QLatin1Char('|') + QString::number(check->value());
        } else if (auto *grid = qobject_cast<const QTableView *>(w)) {
            const QAbstractItemModel *m = grid->model();
            for (int r = 0; m && r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString();
                line += QStringLiteral("|[") + cells.join(QLatin1Char(';')) + QLatin1Char(']');
            }
        } else {
            continue;
        }
        out << line;
    }
    return out;
}

} // namespace

// One person of each kind from a small demo office, loaded into a fresh window, shows
// exactly what the reference file holds: a change of the load's inner working must not
// change what the user sees. ZY_UPDATE_REFERENCE=1 writes the file anew.
class Snapshot : public EditTest {};

TEST_P(Snapshot, TheLoadedWindowShowsTheReference)
{
    demoOffice(12, 3, 2);
    // The window's catalogue lists come from the demo too.
    reopenWindow();
    QStringList shownLines;
    for (const KindTable &k : kKindTables) {
        fktPerBewSwitch(k.kind);
        // The person with the most history, or the first one.
        const int persnr =
            stored(QStringLiteral("SELECT MIN(persnr) FROM Zy.%1 WHERE Fil=1").arg(QLatin1String(k.table))).toInt();
        fktPerPNr(persnr, 1);
        shownLines << QStringLiteral("== %1 %2").arg(QLatin1String(k.table)).arg(persnr);
        shownLines << snapshot(form);
    }
    const QString file = QStringLiteral(ZY_EDIT_TEST_DATA "/window_reference.txt");
    if (qEnvironmentVariable("ZY_UPDATE_REFERENCE") == QLatin1String("1") && GetParam() == db::Engine::SQLite) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(shownLines.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(shownLines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(shownLines.at(i), expected.at(i));
}

INSTANTIATE_TEST_SUITE_P(Engines, Snapshot, testing::ValuesIn(test::engines()), test::engineName);

// What a load costs in statements, the grids included, once the session has read its
// catalogues (the right to open is asked at every load): it must not grow with the
// lists of the person.
TEST_P(Snapshot, ALoadRunsAFixedHandfulOfStatements)
{
    demoOffice(12, 3, 2);
    for (const KindTable &k : kKindTables) {
        SCOPED_TRACE(k.table);
        fktPerBewSwitch(k.kind);
        const int persnr =
            stored(QStringLiteral("SELECT MIN(persnr) FROM Zy.%1 WHERE Fil=1").arg(QLatin1String(k.table))).toInt();
        fktPerPNr(persnr, 1);
        const quint64 before = db::statementCount();
        fktPerPNr(persnr, 1);
        const quint64 statements = db::statementCount() - before;
        EXPECT_LE(statements, 16u);
    }
}
