#pragma once
#include "platform/zyexport.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Text in the Windows code page 1252, which an office's Windows tools write: written for
// the programs that read it, read from the files they wrote.
namespace zy {

// Text in the code page (one byte a character): a character outside it is written without
// its accents ("ș" as "s") or as "?".
ZY_EXPORT QByteArray toWindows1252(const QString &text);

// A text file's bytes as its writer meant them: UTF-8 when they are valid UTF-8 (a leading
// byte-order mark dropped), else Windows-1252 when every byte is a character there.
// nullopt when neither, with `badByte` (when given) the offset of the first byte that is
// no character of the code page.
struct FileText {
    QString text;
    bool windows1252 = false; // read in the code page, not as UTF-8
};
ZY_EXPORT std::optional<FileText> textOfFile(const QByteArray &bytes, qsizetype *badByte = nullptr);

} // namespace zy
