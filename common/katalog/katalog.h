#pragma once
#include "platform/zyexport.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The catalogue pickers: banks, occupations, tax offices and municipalities. The caller
// sets session().frmCallingForm and strCallingCtl (one control name per slot) first; the
// window is not modal and writes the chosen row into the caller's controls.
namespace zy {

ZY_EXPORT void fktAllKatalogBanken();
ZY_EXPORT void fktAllKatalogBerufe();
ZY_EXPORT void fktAllKatalogFinanzamt();
ZY_EXPORT void fktAllKatalogGemeinden();

// A record of a calling window's data control that the bank catalogue writes (slots 2
// and 3 write "vwl_bank" and "vwl_blz" into the caller's Adodc3). The caller makes one
// a child of its window under the data control's name; `write` stores the field of the
// current record and reads the list again, and throws when it cannot.
class ZY_EXPORT KatalogRecordTarget : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QString &field, const QVariant &value)>;
    KatalogRecordTarget(QObject *parent, const QString &name, Writer write);
    void write(const QString &field, const QVariant &value) const { m_write(field, value); }

private:
    Writer m_write;
};

// The position in the master record's occupation statistics list that an occupation
// code selects; nullopt leaves the list as it is.
ZY_EXPORT std::optional<int> katalogStatistikPosition(const QVariant &beKlasse);

} // namespace zy
