/*
 * Checks typed numbers against a NumberRule, words the refusal in German and shows it as a
 * warning, and keeps each control's rule as a dynamic Qt property on the widget. setNumberRule
 * stores the rule on the control, and numberRuleOf or hasNumberRule read it back where the typed
 * value is checked. numberRefusal first asks takes(), then either names a negative amount or lists
 * what the rule accepts.
 */
#include "platform/numberrule.h"

#include "platform/prompt.h"

#include <QLocale>
#include <QVariant>
#include <QWidget>
#include <cmath>

// Lets QVariant::fromValue and value<NumberRule>() carry the struct in a widget property.
Q_DECLARE_METATYPE(zy::NumberRule)

namespace zy {

namespace {

constexpr const char *kRuleProperty = "NumberRule";

// Fifteen significant digits in German form, with no trailing zeros, so bounds read "0", "100" or
// "2,5".
QString figure(double value) { return QLocale(QLocale::German, QLocale::Germany).toString(value, 'g', 15); }

// What the rule takes, as the refusal words it: "eine ganze Zahl von 1 bis 31".
QString taken(const NumberRule &rule)
{
    QString what = rule.whole ? QStringLiteral("eine ganze Zahl") : QStringLiteral("eine Zahl");
    std::optional<double> low = rule.minimum;
    // A rule that refuses negatives and has no minimum, or a negative one, really starts at 0:
    // paidAmount() reads "eine Zahl ab 0".
    if (!rule.negative && (!low || *low < 0))
        low = 0.0;
    if (low && rule.maximum)
        return what + QStringLiteral(" von %1 bis %2").arg(figure(*low), figure(*rule.maximum));
    if (low)
        return what + QStringLiteral(" ab %1").arg(figure(*low));
    if (rule.maximum)
        return what + QStringLiteral(" bis %1").arg(figure(*rule.maximum));
    return what;
}

} // namespace

bool NumberRule::takes(double value) const
{
    if (!std::isfinite(value))
        return false;
    if (!negative && value < 0)
        return false;
    if (minimum && value < *minimum)
        return false;
    if (maximum && value > *maximum)
        return false;
    // Infinity and NaN are refused first, so trunc only ever sees a finite value.
    return !whole || value == std::trunc(value);
}

std::optional<QString> numberRefusal(const QString &caption, double value, const NumberRule &rule)
{
    if (rule.takes(value))
        return std::nullopt;
    // Only a bare "not below zero" amount gets the amount wording; any bound or wholeness falls
    // through to the general sentence.
    if (rule.amount && value < 0 && !rule.minimum && !rule.maximum && !rule.whole)
        return negativeAmountText(caption);
    return QStringLiteral("Im Feld '%1' ist nur %2 zulässig.").arg(caption, taken(rule));
}

bool refuseNumber(const QString &caption, double value, const NumberRule &rule)
{
    const std::optional<QString> refusal = numberRefusal(caption, value, rule);
    if (!refusal)
        return false;
    Prompt::message(*refusal, MsgIcon::Warning);
    return true;
}

void setNumberRule(QWidget *control, const NumberRule &rule)
{
    control->setProperty(kRuleProperty, QVariant::fromValue(rule));
}

NumberRule numberRuleOf(const QWidget *control)
{
    const QVariant v = control ? control->property(kRuleProperty) : QVariant();
    // A null control or one without the property gives any(), so unbound fields take every number.
    return v.canConvert<NumberRule>() ? v.value<NumberRule>() : NumberRule::any();
}

bool hasNumberRule(const QWidget *control) { return control && control->property(kRuleProperty).isValid(); }

} // namespace zy
