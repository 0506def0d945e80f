/*
 * Serves the system's date and time, or the moment fixed through set in place of the real clock.
 */
#include "platform/clock.h"

namespace zy {

namespace {
std::optional<QDateTime> g_fixed;
}

QDate Clock::today() { return now().date(); }
QDateTime Clock::now() { return g_fixed ? *g_fixed : QDateTime::currentDateTime(); }
void Clock::set(std::optional<QDateTime> fixed) { g_fixed = fixed; }

} // namespace zy
