#include "hours/frmBemerkungen.h"

#include "database/db.h"
#include "hours/modStd.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zy {

frmBemerkungen::frmBemerkungen()
{
    setObjectName(QStringLiteral("frmBemerkungen"));
    setWindowTitle(QStringLiteral("Text"));
    setAttribute(Qt::WA_DeleteOnClose);
    TextFeld = new QPlainTextEdit(this);
    TextFeld->setObjectName(QStringLiteral("TextFeld"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    TextFeld->setFont(font);
    TextFeld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QLineEdit **box : {&ctlTyp, &ctlID1, &ctlID2}) {
        *box = new QLineEdit(this);
        (*box)->hide();
    }
    ctlTyp->setObjectName(QStringLiteral("ctlTyp"));
    ctlID1->setObjectName(QStringLiteral("ctlID1"));
    ctlID2->setObjectName(QStringLiteral("ctlID2"));
    resize(420, 300);
}

void frmBemerkungen::resizeEvent(QResizeEvent *event)
{
    TextFeld->setGeometry(0, 0, width() - 10, height() - 10);
    QWidget::resizeEvent(event);
}

void frmBemerkungen::closeEvent(QCloseEvent *event)
{
    if (!m_closed)
        hours::fktStdBemerkung(ctlID1->text().toInt(), ctlID2->text().toInt(),
                               static_cast<qint16>(ctlTyp->text().toInt()), true);
    m_closed = true;
    event->accept();
}

namespace hours {

namespace {

struct RemarkKind {
    const char *table;
    const char *key1;
    const char *key2;
    const char *column;
    const char *label;
};
constexpr RemarkKind kKinds[] = {
    {"tblPers", "persnr", "Fil", "sachen", "Mitarbeiter"},
    {"tblDebit", "nr", "gruppe", "bem", "Kunde"},
};

} // namespace

void fktStdBemerkung(qint32 lngID1, qint32 lngID2, qint16 intTyp, bool bolEinAus)
{
    int step = 28250;
    QString sql;
    try {
        if (intTyp < 0 || intTyp > 1)
            return;
        const RemarkKind &k = kKinds[intTyp];
        frmBemerkungen *shown = DefaultInstance<frmBemerkungen>::loaded();
        // A save names the record the editor shows; any other changes nothing.
        if (bolEinAus
            && (!shown || shown->ctlTyp->text() != QString::number(intTyp) || shown->ctlID1->text() != QString::number(lngID1)
                || shown->ctlID2->text() != QString::number(lngID2)))
            return;
        const QString where = QStringLiteral(" WHERE (%1=?) AND (%2=?)").arg(QLatin1String(k.key1), QLatin1String(k.key2));
        sql = QStringLiteral("SELECT %1, %2, %3 FROM Zy.%4")
                  .arg(QLatin1String(k.column), QLatin1String(k.key1), QLatin1String(k.key2), QLatin1String(k.table))
            + where;
        step = 28251;
        const QSqlDatabase db = hours().connection();
        step = 28252;
        QVariant value;
        {
            db::Result q = db::exec(db, sql, {lngID1, lngID2});
            if (q.next())
                value = db::value(q, 0);
        }
        const QString storedText = value.isNull() ? QString() : value.toString();
        if (!bolEinAus) {
            step = 28254;
            // Another remark open in the editor is saved before it is replaced.
            if (shown && !shown->ctlTyp->text().isEmpty()
                && (shown->ctlTyp->text() != QString::number(intTyp) || shown->ctlID1->text() != QString::number(lngID1)
                    || shown->ctlID2->text() != QString::number(lngID2)))
                fktStdBemerkung(shown->ctlID1->text().toInt(), shown->ctlID2->text().toInt(),
                                static_cast<qint16>(shown->ctlTyp->text().toInt()), true);
            frmBemerkungen &f = *DefaultInstance<frmBemerkungen>::instance();
            f.show();
            f.raise();
            f.ctlTyp->setText(QString::number(intTyp));
            f.ctlID1->setText(QString::number(lngID1));
            f.ctlID2->setText(QString::number(lngID2));
            f.setWindowTitle(QStringLiteral("Bemerkungen zu ") + QLatin1String(k.label) + QLatin1Char(' ')
                             + QString::number(lngID1) + QLatin1Char('.') + QString::number(lngID2));
            step = 28255;
            f.stored = storedText;
            f.TextFeld->setPlainText(storedText);
            return;
        }
        step = 28256;
        const QString text = shown->TextFeld->toPlainText();
        if (text == storedText)
            return; // unchanged, or both empty
        sql = QStringLiteral("UPDATE Zy.%1 SET %2=?").arg(QLatin1String(k.table), QLatin1String(k.column)) + where;
        step = storedText.isEmpty() ? 28258 : (text.isEmpty() ? 28257 : 28259);
        db::exec(db, sql,
                 {text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text), lngID1, lngID2});
        shown->stored = text;
        step = 28260;
    } catch (const std::exception &) {
        reportError(QStringLiteral("fktStdBemerkung"), sql, step);
    }
}

} // namespace hours

} // namespace zy
