#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <optional>

class QWidget;

namespace zy {

// What a number field or column takes, declared once where it is bound: its sign, its
// bounds and whether it is whole. The figure checked is the one the clerk types (a share
// in percent, a day of the month), not what the column stores.
struct NumberRule {
    bool negative = true;          // a value below 0 may be meant
    std::optional<double> minimum; // the lowest value taken
    std::optional<double> maximum; // the highest value taken
    bool whole = false;            // no fractions
    bool amount = false;           // money: a refusal speaks of an amount

    // Any number, as a field without a rule of its own takes.
    static NumberRule any() { return {}; }
    // Money paid out, a value, a wage: never below 0.
    static NumberRule paidAmount() { return {false, std::nullopt, std::nullopt, false, true}; }
    // Hours, days, counts: never below 0.
    static NumberRule notNegative() { return {false, std::nullopt, std::nullopt, false, false}; }
    // A share in percent: 0 to 100.
    static NumberRule percent() { return {false, 0.0, 100.0, false, false}; }
    // A whole number from `from` to `to`: a day of the month, a month, an hour.
    static NumberRule wholeFromTo(int from, int to) { return {from < 0, double(from), double(to), true, false}; }
    // A whole number, of either sign.
    static NumberRule wholeNumber() { return {true, std::nullopt, std::nullopt, true, false}; }
    // The same rule, and whole.
    NumberRule andWhole() const
    {
        NumberRule r = *this;
        r.whole = true;
        return r;
    }

    // This rule within what the bound column can hold (nullopt: any number): the narrower
    // of each bound, whole where either is.
    NumberRule within(const std::optional<NumberRule> &column) const
    {
        if (!column)
            return *this;
        NumberRule r = *this;
        r.negative = negative && column->negative;
        if (column->minimum && (!minimum || *column->minimum > *minimum))
            r.minimum = column->minimum;
        if (column->maximum && (!maximum || *column->maximum < *maximum))
            r.maximum = column->maximum;
        r.whole = whole || column->whole;
        return r;
    }

    // True when the value keeps the rule.
    bool takes(double value) const;
};

// The one refusal of a number that breaks its field's rule, naming the field by its
// caption: "Im Feld '<caption>' ist kein negativer Betrag zulässig." for an amount below 0,
// else "Im Feld '<caption>' ist nur <what the rule takes> zulässig." ("eine ganze Zahl von 1
// bis 31", "eine Zahl von 0 bis 100", "eine Zahl ab 0", "eine ganze Zahl"); nullopt when
// the value keeps the rule.
ZY_EXPORT std::optional<QString> numberRefusal(const QString &caption, double value, const NumberRule &rule);
// Warns with numberRefusal when the value breaks the rule; true then.
ZY_EXPORT bool refuseNumber(const QString &caption, double value, const NumberRule &rule);

// The rule of a bound control (a field of a form): declared where the control is bound,
// read by whoever checks what was typed into it. A control without one takes any number.
ZY_EXPORT void setNumberRule(QWidget *control, const NumberRule &rule);
ZY_EXPORT NumberRule numberRuleOf(const QWidget *control);
// True when the control was given a rule.
ZY_EXPORT bool hasNumberRule(const QWidget *control);

} // namespace zy
