/*
 * Turns an error number into a VbError; the one-argument constructor looks up the German text,
 * which becomes the runtime_error's what() text.
 */
#include "platform/vberror.h"

namespace zy {

QString VbError::standardDescription(int number)
{
    switch (number) {
    case SubscriptOutOfRange:
        return QStringLiteral("Index außerhalb des gültigen Bereichs");
    case TypeMismatch:
        return QStringLiteral("Typen unverträglich");
    case InvalidUseOfNull:
        return QStringLiteral("Unzulässige Verwendung von Null");
    // Every other number, such as 6, gets the general text.
    default:
        return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    }
}

VbError::VbError(int number) : VbError(number, standardDescription(number)) {}

VbError::VbError(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number)
{
}

} // namespace zy
