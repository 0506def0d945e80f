#pragma once
#include "personnel/record/shownperson.h"
#include "platform/zyexport.h"

#include <QWidget>
#include <optional>

class QPushButton;

namespace zy {

class frmPersonal;

// "Filialwechsel": the person shown in the master-record window, its new branch and
// number; "Wechseln" runs fktPerFilWechsel. Not modal; one window at a time.
class ZY_EXPORT frmPersFilWechsel : public QWidget {
    Q_OBJECT
public:
    // The window when open, else nullptr.
    static frmPersFilWechsel *loaded();
    QWidget *control(const QString &name) const;
    QPushButton *ctlComButton(int index) const;
    // The person the window was opened for, as shown then; what "Wechseln" moves.
    const std::optional<ShownPerson> &shownPerson() const { return m_shown; }
    // Shows that person instead (the one stored under the number after a refusal).
    void showPerson(const ShownPerson &person);

private:
    friend void openFilWechselWindow(frmPersonal *form);
    frmPersFilWechsel();
    std::optional<ShownPerson> m_shown;
};

namespace personal {
// The menu entry "Mitarbeiter in Filiale wechseln": opens the window for the person
// shown, when its number is numeric.
ZY_EXPORT void openFilWechsel(frmPersonal *form);
} // namespace personal

} // namespace zy
