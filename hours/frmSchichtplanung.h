#pragma once
#include "platform/zyexport.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zy {

// The monthly shift plan of one employee: six week rows by seven weekdays.
class ZY_EXPORT frmSchichtplanung : public QWidget {
    Q_OBJECT
public:
    frmSchichtplanung();

    std::array<QLabel *, 8> LabelWochentag{};
    QLabel *LabelJahr = nullptr;
    QLabel *LabelMonat = nullptr;
    std::array<QLabel *, 7> LabelKW{};     // 1..6
    std::array<QLabel *, 43> LabelTag{};   // 1..42
    std::array<QComboBox *, 43> ComboTag{}; // 1..42
    std::array<QPushButton *, 7> ctlAuffüllen{}; // 1..6
    QPushButton *ctlComButton3 = nullptr;
    QLineEdit *persnr = nullptr;
    QLineEdit *Fil = nullptr;

    // Colours a cell by its exact code, white when it is none.
    void cellLeft(int i);
    // An empty cell outside the Monday column copies its left neighbour.
    void cellEntered(int i);
    void fill(int row);

    static void setCellColour(QComboBox *cell, quint32 colour);
    static quint32 cellColour(const QComboBox *cell);

    // Takes the cells as they show now as the stored plan (after a showing or a save).
    void markShown();
    // A cell's value as the plan was read or last saved: what a save finds still stored.
    void takeStored(int i, const QVariant &value) { m_stored[size_t(i)] = value; }
    const QVariant &stored(int i) const { return m_stored[size_t(i)]; }
    // The installation the plan was shown for (new week rows are its own).
    qint32 shownSn = 0;
    // A cell of the month differs from the stored plan.
    bool hasPendingEdits() const;
    bool isTyped(int i) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The close button asks for cells not yet saved.
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<QString, 43> m_shown{};
    std::array<QVariant, 43> m_stored{};
};

} // namespace zy
