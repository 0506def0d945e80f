#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zy {

namespace widgets {
class ZyButtonLineEdit;
class ZyGridList;
} // namespace widgets

// The person picker (fktPerÜbersicht): opens frmPersAuswahl with the persons of the
// calling context. The answer goes where frmCallingForm and strCallingCtl point.
// In "frmPersonal" a text in varD1 is never taken as a condition: conditions come
// through the overload below.
ZY_EXPORT void fktPerÜbersicht(const QString &strCallingForm, const QVariant &varD1, qint16 intAus,
                               std::optional<QVariant> varD2 = std::nullopt);
// The same with a condition of the search builder: its text with "?" placeholders and
// the values they bind, appended as " AND (" condition ")".
ZY_EXPORT void fktPerÜbersicht(const QString &strCallingForm, const QString &condition,
                               const QVariantList &conditionValues, qint16 intAus);

namespace personal {

// The picker's statement of a context, its bound values and how the window is set.
struct OverviewStatement {
    QString sql;
    QVariantList values;
    QString title;
    bool leaversButton = false;
    bool closeAfterChoice = true;
};

// Builds the statement of a context (steps 25603 to 25624). nullopt: the context cannot
// be built (the "Delegierte" period is no pair of dates), and nothing opens.
ZY_EXPORT std::optional<OverviewStatement> overviewStatement(const QString &strCallingForm, const QVariant &varD1,
                                                             qint16 intAus, const std::optional<QVariant> &varD2,
                                                             const QString &condition = {},
                                                             const QVariantList &conditionValues = {});

} // namespace personal

// The picker window, one for the session; it hides after a choice and lives until the
// shut-down.
class ZY_EXPORT frmPersAuswahl : public QWidget {
    Q_OBJECT
public:
    static frmPersAuswahl *instance();
    static frmPersAuswahl *loaded();

    widgets::ZyGridList *TDBGrid1() const { return m_grid; }
    QLabel *Adodc1() const { return m_adodc1; }
    widgets::ZyButtonLineEdit *GPSelect() const { return m_gpSelect; }
    widgets::ZyButtonLineEdit *GBSelect() const { return m_gbSelect; }
    QPushButton *ctlAusgeschiedene() const { return m_leavers; }
    QCheckBox *ctlLeaveOpen() const { return m_leaveOpen; }
    QLineEdit *ctlCallingForm() const { return m_callingForm; }

    // Shows the rows of an opening: the display reset, the filters of the boxes not applied.
    void showRows(const personal::OverviewStatement &statement, const QString &callingForm,
                  QList<QVariantList> rows);

    // The filters of the boxes and the take-over of a shown row.
    void numberFilter();
    void nameFilter(bool contains);
    void leaversToggled(bool on);
    void takeOver(int shownRow);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmPersAuswahl();
    void writeRowCount();
    void applyBoxes();

    widgets::ZyGridList *m_grid;
    QLabel *m_adodc1;
    widgets::ZyButtonLineEdit *m_gpSelect;
    widgets::ZyButtonLineEdit *m_gbSelect;
    QPushButton *m_leavers;
    QCheckBox *m_leaveOpen;
    QLineEdit *m_callingForm;
};

} // namespace zy
