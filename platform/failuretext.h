#pragma once
#include <QString>

namespace zy {

// A failure as the user reads it: first a German sentence that says what failed, then
// on the next line the library's or server's own text, which is often English and
// only helps the hotline. An empty detail leaves the sentence alone.
inline QString failureText(const QString &sentence, const QString &detail)
{
    const QString raw = detail.trimmed();
    return raw.isEmpty() ? sentence : sentence + QLatin1Char('\n') + raw;
}

} // namespace zy
