#pragma once
#include "platform/pendingedits.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QSqlRecord>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace zy {

struct PersonKindTraits;

namespace widgets {
class ZyComboBox;
class ZyMultiColumnCombo;
class ZyTextBox;
} // namespace widgets

// A caption label drawn with a colour gradient from the window's colour to a second
// colour, given as the platform writes colours (blue, green, red bytes from high to low).
class ZY_EXPORT GradientLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRestColor = 14854529; // &HE2A981
    static constexpr int kFocusColor = 0xFFFFFF;

    explicit GradientLabel(const QString &text, QWidget *parent = nullptr);
    int gradientColor() const { return m_color; }
    void setGradientColor(int color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_color = kRestColor;
};

// The CV profile window "Profil": the stages of one person in the grid, one stage in
// the detail fields below it, and the buttons to add, save, delete and print.
class ZY_EXPORT frmProfil : public QWidget {
    Q_OBJECT
public:
    // Grid columns: the key, then what the grid shows.
    enum GridColumn { ColProfilID, ColSN, ColMonatVon, ColJahrVon, ColMonatBis, ColJahrBis, ColPTyp, GridColumns };

    static frmProfil *instance();
    static frmProfil *loaded();

    QLabel *OsenXPForm1() const { return m_title; }
    QTableView *TDBGrid1() const { return m_grid; }
    QSqlQueryModel *Adodc1() const { return m_adodc1; }
    GradientLabel *lblPers(int index) const { return m_labels.value(index); }
    QPushButton *ctlComButton(int index) const { return m_buttons.value(index); }
    widgets::ZyComboBox *ctlProfilTyp() const { return m_profilTyp; }
    widgets::ZyComboBox *PTyp() const { return m_pTyp; }
    widgets::ZyMultiColumnCombo *PBranche() const { return m_pBranche; }
    widgets::ZyTextBox *persnr() const { return m_persnr; }
    widgets::ZyTextBox *Fil() const { return m_fil; }
    // A detail field by its column name; nullptr for none.
    QWidget *field(const QString &column) const { return m_fields.value(column.toLower()); }

    // The detail row as loaded (the data control Adodc2); no fields when it stands on no row.
    const QSqlRecord &Adodc2() const { return m_adodc2; }
    void setAdodc2(const QSqlRecord &row) { m_adodc2 = row; }

    // The kind whose tables the window shows (set at each opening).
    const PersonKindTraits *kind() const { return m_kind; }
    void setKind(const PersonKindTraits *kind) { m_kind = kind; }

    // The index of the highlighted caption label; -1 before any field had the focus.
    int highlightedLabel() const { return m_highlighted; }
    // Focus hook: entering a field lights its label white, leaving gives it back its colour.
    void fktFeldMarkieren(QWidget *field, bool entering);
    // The check of a month or year field as it is left.
    void validateField(QLineEdit *field);
    // Header click: sorts by the column's field, ascending and descending in turn; the
    // first column does nothing.
    void headerClicked(int column);
    int sortFlag(int column) const { return m_sortFlags.value(column); }
    void resetSortFlags() { m_sortFlags.fill(0); }

    // Selects the grid row of the key (without a key the first row) and shows its stage;
    // a key the grid no longer holds (deleted elsewhere, which is said), or an empty grid,
    // leaves no row current and binds the detail to no row. Without `load` the detail
    // fields stay as they are.
    void selectStage(const QVariant &profilId, bool load = true);
    // The key of the grid's current row; invalid without one.
    QVariant currentKey() const;

    // No stage in the fields and none current in the grid. A stage gone elsewhere (`notDone`
    // says what was not done of the clerk's command) is said so, with the grid read again.
    void showNoStage(const QString &notDone = QString());

    // The detail fields differ from the stage as loaded.
    bool hasPendingEdits();
    // The question before the window closes, before another stage, person or a new stage
    // is shown in it and before the program ends.
    PendingEdits pendingEdits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmProfil();
    void build();
    // The user moved to another stage: the edits of the shown one are settled first.
    void rowChosen(const QModelIndex &current);
    void loadCurrentStage();

    QLabel *m_title;
    QTableView *m_grid;
    QSqlQueryModel *m_adodc1;
    QSqlRecord m_adodc2;
    QHash<int, GradientLabel *> m_labels;
    QHash<QString, QWidget *> m_fields; // lower-case column name
    QList<QPushButton *> m_buttons;
    widgets::ZyComboBox *m_profilTyp = nullptr;
    widgets::ZyComboBox *m_pTyp = nullptr;
    widgets::ZyMultiColumnCombo *m_pBranche = nullptr;
    widgets::ZyTextBox *m_persnr = nullptr;
    widgets::ZyTextBox *m_fil = nullptr;
    const PersonKindTraits *m_kind = nullptr;
    int m_highlighted = -1;
    QList<int> m_sortFlags;
    bool m_settling = false;
};

} // namespace zy
