/*
 * Lets the user edit the stored remark of one employee (tblPers) or one customer (tblDebit) in a
 * single reused window. fktStdBemerkung with bolEinAus false reads the remark by its two keys and
 * loads it into the editor. It keeps the kind and keys in hidden line edits and the text as read
 * in stored. With bolEinAus true it writes the editor's text back, but only while the editor still
 * shows that record. The pendingEdits callbacks let closing and the program end check for typing,
 * save through that same routine, or put stored back.
 */
#include "hours/frmBemerkungen.h"

#include "common/forms/griddatacontrol.h"
#include "database/db.h"
#include "hours/modStd.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zy {

// The hidden boxes start empty, so a fresh window names no record until fktStdBemerkung fills
// them.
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
    // Registered with the title as it is now; changeEvent registers again whenever the title
    // changes.
    registerPendingEdits(objectName(), pendingEdits());
}

// Restoring stored or saving makes the text equal to stored, which ends the pending state.
bool frmBemerkungen::hasPendingEdits() const { return TextFeld->toPlainText() != stored; }

// Each callback looks the window up again when it runs, so with no window loaded nothing is
// pending and save and discard do nothing.
PendingEdits frmBemerkungen::pendingEdits()
{
    using Editor = hours::DefaultInstance<frmBemerkungen>;
    PendingEdits edits{QStringLiteral("Text"), [] { return Editor::loaded() && Editor::loaded()->hasPendingEdits(); },
                       [] {
                           // Empty boxes convert to 0, which showsRecord never matches against an
                           // empty text, so such a save does nothing.
                           if (const frmBemerkungen *f = Editor::loaded())
                               hours::fktStdBemerkung(f->ctlID1->text().toInt(), f->ctlID2->text().toInt(),
                                                      static_cast<qint16>(f->ctlTyp->text().toInt()), true);
                       },
                       [] {
                           if (frmBemerkungen *f = Editor::loaded())
                               f->TextFeld->setPlainText(f->stored);
                       }};
    edits.savesFirst = true;
    // With a window loaded, the question carries its current title, which names the remark's kind
    // and keys once one is opened.
    if (const frmBemerkungen *f = Editor::loaded())
        edits.title = f->windowTitle();
    return edits;
}

void frmBemerkungen::resizeEvent(QResizeEvent *event)
{
    // The editor fills the window less a 10-pixel margin on the right and bottom.
    TextFeld->setGeometry(0, 0, width() - 10, height() - 10);
    QWidget::resizeEvent(event);
}

void frmBemerkungen::changeEvent(QEvent *event)
{
    // The program end's question names the remark the window shows.
    if (event->type() == QEvent::WindowTitleChange)
        registerPendingEdits(objectName(), pendingEdits());
    QWidget::changeEvent(event);
}

void frmBemerkungen::closeEvent(QCloseEvent *event)
{
    // After one accepted close, m_closed lets a repeated close pass without settling again; a
    // failed settle keeps the window and its text.
    if (!m_closed && !settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
}

namespace hours {

namespace {

// One remark kind: its table, its two key columns, its remark column and the label used in the
// window title.
struct RemarkKind {
    const char *table;
    const char *key1;
    const char *key2;
    const char *column;
    const char *label;
};
// intTyp indexes this table, 0 for an employee and 1 for a customer; any other value returns
// before indexing.
constexpr RemarkKind kKinds[] = {
    {"tblPers", "persnr", "Fil", "sachen", "Mitarbeiter"},
    {"tblDebit", "nr", "gruppe", "bem", "Kunde"},
};

// Compares as text, so a record matches only when each box holds exactly the number's decimal
// form.
bool showsRecord(const frmBemerkungen &f, qint16 intTyp, qint32 lngID1, qint32 lngID2)
{
    return f.ctlTyp->text() == QString::number(intTyp) && f.ctlID1->text() == QString::number(lngID1)
           && f.ctlID2->text() == QString::number(lngID2);
}

} // namespace

void fktStdBemerkung(qint32 lngID1, qint32 lngID2, qint16 intTyp, bool bolEinAus)
{
    // step records how far the routine got and goes to reportError together with the last SQL when
    // a std::exception is caught.
    int step = 28250;
    QString sql;
    try {
        if (intTyp < 0 || intTyp > 1)
            return;
        const RemarkKind &k = kKinds[intTyp];
        frmBemerkungen *shown = DefaultInstance<frmBemerkungen>::loaded();
        // A save names the record the editor shows; any other changes nothing.
        if (bolEinAus && (!shown || !showsRecord(*shown, intTyp, lngID1, lngID2)))
            return;
        // Reading and writing filter on the same keys; for kind 0 this gives " WHERE (persnr=?)
        // AND (Fil=?)".
        const QString where = QStringLiteral(" WHERE (%1=?) AND (%2=?)").arg(QLatin1String(k.key1), QLatin1String(k.key2));
        sql = QStringLiteral("SELECT %1, %2, %3 FROM Zy.%4")
                  .arg(QLatin1String(k.column), QLatin1String(k.key1), QLatin1String(k.key2), QLatin1String(k.table))
            + where;
        step = 28251;
        const QSqlDatabase db = hours().connection();
        step = 28252;
        QVariant value;
        bool found = false;
        {
            // A missing row leaves found false and value null; a NULL column becomes an empty text
            // below.
            db::Result q = db::exec(db, sql, {lngID1, lngID2});
            found = q.next();
            if (found)
                value = db::value(q, 0);
        }
        const QString storedText = value.isNull() ? QString() : value.toString();
        if (!bolEinAus) {
            step = 28254;
            // Without unsaved typing, the same record is read again from the database and replaces
            // the shown text.
            if (shown && showsRecord(*shown, intTyp, lngID1, lngID2) && shown->hasPendingEdits()) {
                // The same record again: the window keeps what was typed into it.
                shown->show();
                shown->raise();
                return;
            }
            // Another remark open in the editor is saved before it is replaced; when that
            // fails, the editor keeps it.
            if (shown && !shown->ctlTyp->text().isEmpty() && !showsRecord(*shown, intTyp, lngID1, lngID2)
                && !settlePendingEdits(frmBemerkungen::pendingEdits()))
                return;
            frmBemerkungen &f = *DefaultInstance<frmBemerkungen>::instance();
            f.show();
            f.raise();
            f.ctlTyp->setText(QString::number(intTyp));
            f.ctlID1->setText(QString::number(lngID1));
            f.ctlID2->setText(QString::number(lngID2));
            // Changing the title triggers changeEvent, which registers the pending edits again
            // under this title.
            f.setWindowTitle(QStringLiteral("Bemerkungen zu ") + QLatin1String(k.label) + QLatin1Char(' ')
                             + QString::number(lngID1) + QLatin1Char('.') + QString::number(lngID2));
            step = 28255;
            // stored and the editor get the same text, so a freshly opened remark has nothing
            // pending.
            f.stored = storedText;
            f.TextFeld->setPlainText(storedText);
            return;
        }
        // Here shown is not null and shows this record, as checked on entry.
        step = 28256;
        const QString text = shown->TextFeld->toPlainText();
        // A text as read is not written: the remark may have changed elsewhere since.
        if (text == shown->stored || (found && text == storedText)) {
            shown->stored = text;
            return; // unchanged, or both empty
        }
        sql = QStringLiteral("UPDATE Zy.%1 SET %2=?").arg(QLatin1String(k.table), QLatin1String(k.column)) + where;
        // The step tells a first text, a cleared text and a changed text apart.
        step = storedText.isEmpty() ? 28258 : (text.isEmpty() ? 28257 : 28259);
        // Only over the remark as the editor read it; changed elsewhere meanwhile, the
        // editor keeps the text typed and holds the next save to the remark stored now.
        const RowAsRead written =
            found ? writeRowsAsRead(db, QStringLiteral("Zy.") + QLatin1String(k.table),
                                    {QLatin1String(k.key1), QLatin1String(k.key2)},
                                    {RowChange{{lngID1, lngID2},
                                               {CellChange{QLatin1String(k.column), shown->stored,
                                                           text.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                          : QVariant(text)}}}})
                  : RowAsRead::DeletedElsewhere;
        if (written == RowAsRead::ChangedElsewhere)
            shown->stored = storedText;
        // Any outcome other than Done, including a row that was missing when read, is told to the
        // user and leaves the typed text in the editor.
        if (written != RowAsRead::Done) {
            tellRowNotWritten(written);
            return;
        }
        // After a successful write, the editor's text is the stored remark, so nothing is pending.
        shown->stored = text;
        step = 28260;
    } catch (const std::exception &) {
        reportError(QStringLiteral("fktStdBemerkung"), sql, step);
    }
}

} // namespace hours

} // namespace zy
