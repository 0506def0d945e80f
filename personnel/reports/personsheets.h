#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

// The profile sheet, the dispo card, the employee ID card and the interim notice of a
// person, handed to the host (the ID card made here when it can be).
namespace zy {

// The barcode texts: the dispo card's, the ID card's and the ID card's short code.
// Numbers are padded with zeros to their width and keep every digit when longer.
ZY_EXPORT QString dispoCardCode(qint32 fil, qint32 persnr);
ZY_EXPORT QString idCardCode(const QString &customerNumber, qint32 fil, qint32 persnr);
ZY_EXPORT QString idCardShortCode(const QString &customerNumber, qint32 fil, qint32 persnr);

ZY_EXPORT QVariant fktPerDruckenSteckbrief(const QVariant &persnr, const QVariant &Fil);
// Mode 0 the dispo card, 1 the employee ID card. Returns Empty.
ZY_EXPORT QVariant fktPerDispokarte(const QVariant &persnr, const QVariant &Fil, int mode);
// The interim notice at the exit date the master-record window shows. Returns Empty.
ZY_EXPORT QVariant fktPerDruckenZwischenbescheid(const QVariant &persnr, const QVariant &Fil);
// The same with the exit date given, as the window's field holds it.
ZY_EXPORT QVariant fktPerDruckenZwischenbescheid(const QVariant &persnr, const QVariant &Fil, const QVariant &exitDate);

} // namespace zy
