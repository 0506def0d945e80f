#pragma once
#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>

namespace zy {

// A failure as the user reads it: first a German sentence that says what failed, then
// on the next line the library's or server's own text, which is often English and
// only helps the hotline. An empty detail leaves the sentence alone.
inline QString failureText(const QString &sentence, const QString &detail)
{
    const QString raw = detail.trimmed();
    return raw.isEmpty() ? sentence : sentence + QLatin1Char('\n') + raw;
}

// Why writing into `folder` failed with the system's `error`, as the user reads it.
inline QString writeFailureCause(int error, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    switch (error) {
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger des Ordners „%1“ ist kein Platz mehr frei.").arg(shown);
    case EDQUOT:
        return QStringLiteral("Der Speicherplatz, der Ihnen auf dem Datenträger des Ordners „%1“ zusteht, ist aufgebraucht.")
            .arg(shown);
    case EFBIG:
        return QStringLiteral("Die Datei würde größer, als eine Datei hier werden darf.");
    case EROFS:
        return QStringLiteral("Der Ordner „%1“ liegt auf einem schreibgeschützten Datenträger.").arg(shown);
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Ordner „%1“ darf nicht beschrieben werden.").arg(shown);
    case EIO:
        return QStringLiteral("Der Datenträger des Ordners „%1“ meldet einen Schreibfehler.").arg(shown);
    case ENOTDIR:
        return QStringLiteral("„%1“ ist eine Datei; dort muss ein Ordner sein.").arg(shown);
    default:
        break;
    }
    return failureText(QStringLiteral("Schreibfehler."), QString::fromLocal8Bit(std::strerror(error)));
}

// What helps after such a failure; empty where only the hotline can tell.
inline QString writeFailureRemedy(int error, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Geben Sie dort Platz frei (oder lassen Sie ihn freigeben) und versuchen Sie es noch einmal.");
    case EROFS:
        return QStringLiteral("Lassen Sie den Datenträger beschreibbar einhängen und versuchen Sie es noch einmal.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Lassen Sie sich das Recht geben, in „%1“ zu schreiben („ls -ld“ zeigt, wem der Ordner "
                              "gehört).")
            .arg(shown);
    case ENOTDIR:
        return QStringLiteral("Benennen Sie die Datei um oder verschieben Sie sie, und versuchen Sie es noch einmal.");
    default:
        break;
    }
    return QString();
}

} // namespace zy
