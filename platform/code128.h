#pragma once
#include "platform/zyexport.h"

#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// Code 128 barcodes, as scanners at the time clocks and in the stores read them.
namespace zy::code128 {

// The symbol values of the text: start, data, check symbol and stop (106). Digits only
// and of even length go as code set C (two digits a symbol), anything else printable
// ASCII as code set B. Empty for an empty text or a character outside ASCII 32 to 126.
ZY_EXPORT std::vector<int> symbols(const QString &text);

// The widths of the bars and spaces of the symbols, bar first, in modules; without the
// quiet zones.
ZY_EXPORT std::vector<int> modules(const std::vector<int> &symbols);

// Paints the barcode of the text into the rectangle, scaled to its width, with the quiet
// zones of ten modules on each side. Nothing for a text that cannot be encoded.
ZY_EXPORT void paint(QPainter &painter, const QRectF &rect, const QString &text);

} // namespace zy::code128
