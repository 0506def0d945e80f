/*
 * Loads, stores and deletes a person's photo in the person table of the current kind, shows it in
 * a label named "Bild", and wires the record window's five document fields to file choosers, a
 * shared photo window and an opener. fktPerPicLoad reads the photo and stores two properties on
 * the label: the bytes it showed and the key they belong to. fktPerPicSave writes through
 * writePhotoAsShown, which adds those properties to the UPDATE's condition, so a save or delete
 * lands only while the stored photo is still the one shown. connectDocuments installs one
 * DocumentWatcher per form and connects the chooser actions and the save button.
 */
#include "personnel/record/documents.h"

#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/sqlparts.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/widgets/zytextbox.h"
#include "services/zypdf/clsZyPDF.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zy {

namespace {

// Size in bytes above which fktPerPicSave asks before storing; on Yes the larger file is stored
// all the same.
constexpr qint64 kAdvisedPhotoBytes = 50000;

// Falls back to the employee traits when the current kind is not found, so every query built here
// names some person table.
QString personTable()
{
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    return QString::fromLatin1((kind ? *kind : personKindTraits(PersonKind::Employee)).personTable);
}

// The label is found by object name among frm's children; a null frm or a missing child gives
// nullptr, and each caller checks for that.
QLabel *photoLabel(QWidget *frm) { return frm ? frm->findChild<QLabel *>(QStringLiteral("Bild")) : nullptr; }

// The photo as the label read it, with the person's key: a write replaces or deletes only
// the photo the window shows.
constexpr const char *kShownPhoto = "ShownPhoto";
constexpr const char *kShownPhotoOf = "ShownPhotoOf";

// The table is part of the key, so a photo read under one kind never matches the same number and
// branch under another; number 12, branch 3 gives "<table>/12/3".
QString photoKey(qint32 nr, qint32 fil) { return QStringLiteral("%1/%2/%3").arg(personTable()).arg(nr).arg(fil); }

void keepShownPhoto(QLabel *label, qint32 nr, qint32 fil, const QByteArray &bytes)
{
    if (!label)
        return;
    // No photo is kept as a null QByteArray variant, the same value fktPerPicSave writes to
    // delete, rather than as empty bytes.
    label->setProperty(kShownPhoto, bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
    label->setProperty(kShownPhotoOf, photoKey(nr, fil));
}

// Writes the photo (null: none) while the stored one is the one the label shows; when the
// label shows none of this person's, by key alone, and a person that is not there is no
// news (`shown` false).
// Only for the person asked about (`person`): one made anew under the number is another,
// and `held` names it.
RowAsRead writePhotoAsShown(QLabel *label, qint32 nr, qint32 fil, const QVariant &photo, QString &sql, bool &shown,
                            const std::optional<ShownPerson> &person, PersonHeld &held)
{
    const QSqlDatabase db = session().ensureAdo();
    // The update and the existence check share one transaction, which is committed only when the
    // update changed a row.
    db::Transaction tx(db);
    // When the person asked about is now held as another, nothing is written; the caller sees
    // held.now and reports that, so the returned value is not used then.
    if (person && (held = holdShownPerson(db, *person, HeldFor::Writing)).now)
        return RowAsRead::DeletedElsewhere;
    QString where = QStringLiteral("(persnr=?) AND (Fil=?)");
    // Bind order follows the statement: the new photo for SET, then number and branch; holdsShown
    // appends the binds of its extra condition.
    QVariantList binds{photo, nr, fil};
    // Only when the label's key equals this table, number and branch is the shown photo part of
    // the condition; otherwise the row is matched by key alone.
    shown = label && label->property(kShownPhotoOf).toString() == photoKey(nr, fil);
    if (shown)
        where += QStringLiteral(" AND ")
                 + db::sql::holdsShown(db::engineOf(db), QStringLiteral("Bild"), label->property(kShownPhoto), binds);
    sql = QStringLiteral("UPDATE %1 SET Bild=? WHERE %2;").arg(personTable(), where);
    // Zero rows means the stored photo differs from the shown one or the row is gone; the count
    // below tells which: a row still there gives ChangedElsewhere.
    if (db::updateCountingRows(db, sql, binds) > 0) {
        tx.commit();
        // After the commit the label remembers the written photo, so a second save from the same
        // window matches again.
        keepShownPhoto(label, nr, fil, photo.toByteArray());
        return RowAsRead::Done;
    }
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(personTable());
    return db::scalar(db, exists, {nr, fil}).toLongLong() > 0 ? RowAsRead::ChangedElsewhere : RowAsRead::DeletedElsewhere;
}

void showPhoto(QLabel *label, const QByteArray &bytes)
{
    if (!label)
        return;
    QPixmap picture;
    // Empty bytes and bytes Qt cannot decode both clear the label, so no earlier picture stays
    // visible.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        label->clear();
    else
        label->setPixmap(picture);
}

// The hourglass while the photo travels.
class WaitCursor {
public:
    // Restored in the destructor, so an exception from the query in scope still ends the
    // hourglass.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// --- the photo window ---------------------------------------------------------------

QPointer<QWidget> &photoWindow()
{
    // QPointer turns null when the window is destroyed, so showPhotoWindow builds a new one next
    // time.
    static QPointer<QWidget> w;
    return w;
}

class PhotoWindow : public QWidget {
public:
    PhotoWindow()
    {
        setObjectName(QStringLiteral("frmBild"));
        setWindowTitle(QStringLiteral("Bild"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *picture = new QLabel;
        // This name lets photoLabel, and so fktPerPicLoad and fktPerPicSave, find the label in
        // this window.
        picture->setObjectName(QStringLiteral("Bild"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setScaledContents(true);
        layout->addWidget(picture);
        resize(463, 458); // 6945 x 6870 twips
        fktAllRegisterWindow(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override { fktAllCloseWindow(this, event); }
};

void showPhotoWindow(frmPersonal *form)
{
    if (!photoWindow())
        photoWindow() = new PhotoWindow;
    QWidget *w = photoWindow();
    w->show();
    w->raise();
    // Keys are read from the record form as text; when either is not numeric fktPerPicLoad returns
    // early and the previous picture stays.
    fktPerPicLoad(w, personal::textOf(form, "persnr"), personal::textOf(form, "Fil"));
}

// --- the document fields ------------------------------------------------------------

struct DocumentField {
    const char *title;
    int folderRow;       // settings row of the start folder
    const char *subFolder;
    const char *filters; // description, pattern; ...
};

// Entry i serves the field "Dokument<i+1>"; entry 2 is the photo path of "Dokument3", which the
// save button and the double-click treat specially.
const DocumentField kDocuments[5] = {
    {"Profil auswählen", 173, "/PROFILE", "Word-Dokumente (*.doc)|*.doc"},
    {"Profil auswählen", 173, "/PROFILE", "PDF-Dokumente (*.pdf)|*.pdf"},
    {"Bild auswählen", 173, "/BILDER", "Bilddateien (*.JPG)|*.jpg|Alle Dateien (*.*)|*.*"},
    {"Arbeitsvertrag auswählen", 12, "/Formulare", "PDF-Dokumente (*.pdf)|*.pdf"},
    {"Dokument5 auswählen", 173, "", "Alle Dateien (*.*)|*.*"},
};

// A pattern that takes any letter case ("*.doc": "*.[dD][oO][cC]"); "*.*" is any file.
QString anyCase(const QString &pattern)
{
    // "*.*" becomes "*", so the all-files entry is not limited to names that contain a dot.
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern)
        out += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
    return out;
}

// The filter list of the dialog: each description, then its pattern in any case.
QString filterList(const char *filters)
{
    const QStringList parts = QString::fromUtf8(filters).split(QLatin1Char('|'));
    QStringList out;
    // Parts come in description, pattern pairs; a trailing odd part is skipped. "Word-Dokumente
    // (*.doc)|*.doc" gives "Word-Dokumente (*.doc) (*.[dD][oO][cC])", and entries are joined by
    // ";;".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts.at(i) + QStringLiteral(" (") + anyCase(parts.at(i + 1)) + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

void chooseDocument(frmPersonal *form, int index)
{
    // The index comes only from connectDocuments' loop over 0 to 4, within the table.
    const DocumentField &d = kDocuments[index];
    auto *field = form->control<widgets::ZyTextBox>(QStringLiteral("Dokument%1").arg(index + 1));
    if (!field)
        return;
    FileDialogRequest request;
    request.title = QString::fromUtf8(d.title);
    // Settings text plus subfolder: a row reading "X" with "/BILDER" gives "X/BILDER"; an empty
    // setting leaves only "/BILDER".
    request.startFolder = vb::textOrEmpty(session().psyValue(d.folderRow)) + QString::fromLatin1(d.subFolder);
    request.filter = filterList(d.filters);
    const QString chosen = Prompt::fileDialog(request);
    // Cancel returns an empty path and keeps the field's text.
    if (!chosen.isEmpty())
        field->setText(chosen);
}

class DocumentWatcher : public QObject {
public:
    explicit DocumentWatcher(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QString name = watched->objectName();
        // A released click on the photo control opens the photo window; returning true consumes
        // it. Other events of that control go to the base filter.
        if (name == QLatin1String("Bild") && event->type() == QEvent::MouseButtonRelease) {
            showPhotoWindow(m_form);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && name.startsWith(QLatin1String("Dokument"))) {
            // A double-click on the photo path opens the photo window instead of the file; every
            // other document field opens its text as a path. The event is consumed either way.
            if (name == QLatin1String("Dokument3"))
                showPhotoWindow(m_form);
            else if (auto *field = qobject_cast<widgets::ZyTextBox *>(watched))
                personal::openDocument(field->text());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The watcher is a child of the form, so it is destroyed with it and this pointer stays valid
    // for each event it filters.
    frmPersonal *m_form;
};

} // namespace

namespace personal {

// Null before the first showPhotoWindow and again after the window was destroyed.
QWidget *frmBild() { return photoWindow(); }

void clearPhoto(QWidget *frm)
{
    if (QLabel *label = photoLabel(frm))
        label->clear();
}

void openDocument(const QString &path)
{
    // Only an existing regular file, never through a shell.
    const QFileInfo file(path);
    // Empty text, missing paths and directories do nothing, without a message.
    if (path.isEmpty() || !file.isFile())
        return;
    // The kind is taken from the last three characters, in upper case: "a.Pdf" gives "PDF".
    const QString kind = util::rightPart(3, path).toUpper();
    if (kind == QLatin1String("DOC") || kind == QLatin1String("JPG"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    else if (kind == QLatin1String("PDF"))
        clsZyPDF().fktShowPDF2(file.absoluteFilePath());
}

void connectDocuments(frmPersonal *form)
{
    auto *watcher = new DocumentWatcher(form);
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("Dokument%1").arg(i + 1);
        if (QWidget *field = form->control(name))
            field->installEventFilter(watcher);
        // Chooser actions are named "Dokument<n>Button"; i is captured by value, so each lambda
        // keeps its own field.
        if (auto *chooser = form->findChild<QAction *>(name + QStringLiteral("Button")))
            QObject::connect(chooser, &QAction::triggered, form, [form, i] { chooseDocument(form, i); });
    }
    if (QWidget *photo = form->control(QStringLiteral("Bild")))
        photo->installEventFilter(watcher);
    if (auto *save = form->findChild<QPushButton *>(QStringLiteral("ctlBildSpeichernXP")))
        QObject::connect(save, &QPushButton::clicked, form, [form] {
            // Path and keys are read from the form at click time, not when connecting.
            fktPerPicSave(form, textOf(form, "Dokument3"), textOf(form, "persnr"), textOf(form, "Fil"));
        });
}

} // namespace personal

QVariant fktPerPicLoad(QWidget *frm, const QVariant &persnr, const QVariant &fil)
{
    // Step numbers mark how far the function got and reach the error handler together with the
    // SQL.
    int step = 19600;
    QString sql;
    try {
        // A non-numeric key leaves the label as it was.
        if (!vb::isNumeric(persnr) || !vb::isNumeric(fil))
            return {};
        step = 19601;
        QLabel *label = photoLabel(frm);
        sql = QStringLiteral("SELECT Bild FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(personTable());
        step = 19605;
        QByteArray bytes;
        {
            WaitCursor wait;
            db::Result row = db::exec(session().ensureAdo(), sql, {vb::toLong(persnr), vb::toLong(fil)});
            step = 19610;
            // A NULL column leaves bytes empty, so the label is cleared.
            if (row.next() && !row.value(0).isNull())
                bytes = row.value(0).toByteArray();
        }
        step = 19615;
        showPhoto(label, bytes);
        // Remembered even when empty, so a later save compares against "no photo".
        keepShownPhoto(label, vb::toLong(persnr), vb::toLong(fil), bytes);
        step = 19617;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerPicLoad"), sql, step);
    }
    return {};
}

QVariant fktPerPicSave(QWidget *frm, const QString &strPfad, const QVariant &persnr, const QVariant &fil)
{
    int step = 19700;
    QString sql;
    try {
        if (!vb::isNumeric(persnr) || !vb::isNumeric(fil))
            return {};
        const qint32 nr = vb::toLong(persnr), branch = vb::toLong(fil);
        QLabel *label = photoLabel(frm);
        const QChar cr(13);
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        // Without a known kind there is no person to hold, and writePhotoAsShown then does no hold
        // check.
        const std::optional<ShownPerson> person =
            kind ? personal::personAskedAbout(static_cast<PersonKind>(kind->kind), nr, branch) : std::nullopt;
        PersonHeld held;
        // Returns true only when the hold found another person under the key; it then clears sql
        // and reports with the given text, and the caller stops.
        const auto refusedFor = [&](const QString &notDone) {
            if (!held.now)
                return false;
            sql.clear();
            personal::refusedForPerson(*person, held, notDone);
            return true;
        };

        step = 19702;
        // An empty path means deleting the stored photo, after a question whose preselected button
        // is Yes.
        if (strPfad.isEmpty()) {
            if (Prompt::message(QStringLiteral("Soll das Bild aus der Datenbank gelöscht werden?"), MsgIcon::Question,
                                MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::Yes)
                != MsgResult::Yes)
                return {};
            step = 19703;
            bool shown = false;
            const RowAsRead deleted =
                writePhotoAsShown(label, nr, branch, QVariant(QMetaType(QMetaType::QByteArray)), sql, shown, person, held);
            if (refusedFor(QStringLiteral("Das Bild wurde nicht gelöscht.")))
                return {};
            // On success the label is cleared; otherwise only a label showing this person's photo
            // is reloaded from the database and the outcome told, and a label showing none stays
            // silent.
            if (deleted == RowAsRead::Done) {
                if (label)
                    label->clear();
            } else if (shown) {
                fktPerPicLoad(frm, nr, branch);
                tellRowNotDeleted(deleted);
            }
            return {};
        }

        step = 19706;
        // Existence is checked before the extension, so a missing file gets the path message.
        if (!QFileInfo(strPfad).isFile()) {
            Prompt::message(QStringLiteral("Der Pfad '") + strPfad
                                + QStringLiteral("' verweist nicht auf eine gültige Datei."),
                            MsgIcon::Information);
            return {};
        }
        step = 19708;
        // Only the last three characters count: "bild.jpeg" ends in "PEG" and is refused.
        if (util::rightPart(3, strPfad).toUpper() != QLatin1String("JPG")) {
            Prompt::message(QStringLiteral("Die Datei '") + strPfad
                                + QStringLiteral("' hat nicht die Endung '.JPG'. (JPEG-Format).") + cr
                                + QStringLiteral("Sie können diese Datei nicht speichern!"),
                            MsgIcon::Information);
            return {};
        }
        step = 19710;
        const qint64 size = util::fileSize(strPfad);
        // 50000 bytes pass without asking; 50001 asks and is written "50.001".
        if (size > kAdvisedPhotoBytes) {
            // Written with the thousands separator: "50.001".
            QLocale locale = germanLocale();
            // The default options include the group separator, which the message needs.
            locale.setNumberOptions(QLocale::DefaultNumberOptions);
            const QString question =
                QStringLiteral("Die Datei ist mit ") + locale.toString(size)
                + QStringLiteral(" Byte größer als die empfohlenen Bildgröße von ") + locale.toString(kAdvisedPhotoBytes)
                + QStringLiteral(" Byte.") + cr
                + QStringLiteral("Das Speichern von großen Dateien kann die Arbeit mit Tesk.Zy verlangsamen und den "
                                 "Datenabgleich verzögern.")
                + cr + QStringLiteral("Wollen Sie dieses Bild trotzdem speichern?");
            if (Prompt::message(question, MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(),
                                MsgResult::Yes)
                != MsgResult::Yes)
                return {};
        }

        step = 19712;
        QFile file(strPfad);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        QPixmap picture;
        // Decoding as JPEG both checks the file and gives the picture shown after a successful
        // write, without reading it back from the database.
        if (bytes.isEmpty() || !picture.loadFromData(bytes, "JPEG")) {
            Prompt::message(QStringLiteral("Die Datei '") + strPfad + QStringLiteral("' ist kein lesbares JPEG-Bild."),
                            MsgIcon::Information);
            return {};
        }

        step = 19715;
        RowAsRead written = RowAsRead::Done;
        bool shown = false;
        {
            WaitCursor wait;
            // The hourglass covers only the database write.
            written = writePhotoAsShown(label, nr, branch, bytes, sql, shown, person, held);
        }
        if (refusedFor(QStringLiteral("Das Bild wurde nicht gespeichert.")))
            return {};
        step = 19720;
        if (written == RowAsRead::Done) {
            if (label)
                label->setPixmap(picture);
        } else if (shown) {
            // ChangedElsewhere reloads the stored photo; DeletedElsewhere keeps the label as it is
            // and only tells.
            if (written == RowAsRead::ChangedElsewhere)
                fktPerPicLoad(frm, nr, branch);
            tellRowNotWritten(written);
        }
        step = 19722;
    } catch (const std::exception &e) {
        // The exception text and the SQL are joined by a carriage return for the error routine.
        fktAllErrorHandler(QStringLiteral("fktPerPicSave"), QString::fromUtf8(e.what()) + QChar(13) + sql, step);
    }
    return {};
}

} // namespace zy
