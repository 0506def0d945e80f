/*
 * A modal dialog that asks whether a printout covers the current record, a range or all records.
 * fktAllDatensatz builds it, and fktStart stores the start values as the answer in the
 * process-wide datensatzBereich(). The answer therefore changes only if Weiter is pressed; closing
 * the window leaves the start values in place. Tests can install a runner that takes the place of
 * exec().
 */
#include "common/zeitraum/datensatz.h"

#include "platform/variant.h"
#include "platform/vberror.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zy {

namespace {

// Empty by default; when set, fktAllDatensatz calls it instead of exec().
frmDatensatz::Runner &testRunner()
{
    static frmDatensatz::Runner runner;
    return runner;
}

// The number in a box; 0 when it holds none that fits.
qint32 numberIn(const QLineEdit *box)
{
    // Text that is not numeric, or a number that does not fit a qint32 (toLong throws VbError),
    // counts as 0. For example "99999999999" gives 0.
    const QVariant text(box->text());
    if (!vb::isNumeric(text))
        return 0;
    try {
        return vb::toLong(text);
    } catch (const VbError &) {
        return 0;
    }
}

} // namespace

DatensatzBereich &datensatzBereich()
{
    static DatensatzBereich bereich;
    return bereich;
}

// The window flags give only a title and a close button, with no minimise or maximise button.
frmDatensatz::frmDatensatz(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_aktuellen(new QRadioButton(QStringLiteral("aktuellen"), this))
    , m_vonBis(new QRadioButton(QStringLiteral("von - bis"), this))
    , m_alle(new QRadioButton(QStringLiteral("alle"), this))
    , m_von(new QLineEdit(this))
    , m_bis(new QLineEdit(this))
    , m_weiter(new QPushButton(QStringLiteral("Weiter"), this))
{
    setObjectName(QStringLiteral("frmDatensatz"));
    setWindowTitle(QStringLiteral("Datensätze wählen"));
    setModal(true);
    m_aktuellen->setObjectName(QStringLiteral("optAktuellen"));
    m_vonBis->setObjectName(QStringLiteral("optVonBis"));
    m_alle->setObjectName(QStringLiteral("optAlle"));
    m_von->setObjectName(QStringLiteral("von"));
    m_bis->setObjectName(QStringLiteral("bis"));
    // The object names are the names the controls are looked up by.
    m_weiter->setObjectName(QStringLiteral("Command1"));
    // Return in a box does not confirm: only the button does.
    m_weiter->setAutoDefault(false);

    // The group keeps the three choices exclusive.
    auto *group = new QButtonGroup(this);
    group->addButton(m_aktuellen);
    group->addButton(m_vonBis);
    group->addButton(m_alle);

    auto *range = new QHBoxLayout;
    range->addWidget(m_vonBis);
    range->addWidget(m_von);
    range->addWidget(m_bis);
    auto *button = new QHBoxLayout;
    button->addStretch();
    button->addWidget(m_weiter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_aktuellen);
    layout->addLayout(range);
    layout->addWidget(m_alle);
    layout->addLayout(button);
    // The dialog keeps the size its layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only the user's typing picks the range; filling the boxes in fktStart does not.
    connect(m_von, &QLineEdit::textEdited, m_vonBis, [this] { m_vonBis->setChecked(true); });
    connect(m_bis, &QLineEdit::textEdited, m_vonBis, [this] { m_vonBis->setChecked(true); });
    // Only this button calls weiter; closing the window or pressing Escape leaves the answer
    // untouched.
    connect(m_weiter, &QPushButton::clicked, this, [this] { weiter(); });
}

void frmDatensatz::fktStart(qint32 von, qint32 bis)
{
    // Stored right away, so closing without Weiter answers the start values.
    datensatzBereich() = {von, bis};
    // Any non-zero value enables "aktuellen", checks it and shows both values. With both values 0
    // there is no current record: the range is checked, "aktuellen" is disabled and the boxes are
    // emptied.
    if (von != 0 || bis != 0) {
        m_aktuellen->setEnabled(true);
        m_aktuellen->setChecked(true);
        m_von->setText(QString::number(von));
        m_bis->setText(QString::number(bis));
    } else {
        m_vonBis->setChecked(true);
        m_aktuellen->setEnabled(false);
        m_von->clear();
        m_bis->clear();
    }
}

void frmDatensatz::weiter()
{
    DatensatzBereich &answer = datensatzBereich();
    // For the current record only lngVon is reset, and lngBis keeps the start value: a start of
    // (4711, 4711) gives (0, 4711).
    if (m_aktuellen->isChecked()) {
        answer.lngVon = 0;
    } else if (m_vonBis->isChecked()) {
        // Empty or non-numeric boxes give 0, so an empty range answers (0, 0), the same as "alle".
        answer.lngVon = numberIn(m_von);
        answer.lngBis = numberIn(m_bis);
    } else if (m_alle->isChecked()) {
        answer = {0, 0};
    }
    // Closes the dialog with accept, so exec() or the test runner returns.
    accept();
}

// Passing nullptr empties the runner, and exec() is used again.
void frmDatensatz::setRunner(Runner runner) { testRunner() = std::move(runner); }

void fktAllDatensatz(qint32 von, qint32 bis)
{
    // Owned by the active window, so it stays on top of it and off the task bar.
    frmDatensatz dialog(QApplication::activeWindow());
    // Must run before the runner or exec(), which see the dialog already set up.
    dialog.fktStart(von, bis);
    if (testRunner())
        testRunner()(dialog);
    else
        dialog.exec();
}

} // namespace zy
