#pragma once
#include "platform/zyexport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// The text export of the persons marked for it, and the consistency check of the
// employees' master data.
namespace zy {

// Writes the marked persons into a text file the user chooses, one "name = value" line
// per column and an empty line after each person. Returns Empty.
ZY_EXPORT QVariant fktPerExport();

// Checks every employee state of a month for missing entries and lists the findings in
// the process log. Returns Empty.
ZY_EXPORT QVariant fktPerKonsistenz();

} // namespace zy
