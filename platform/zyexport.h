#pragma once
// Symbol visibility of the shared libraries. The build exports everything by default
// (no -fvisibility=hidden), so these only document the public surface.
#define ZY_EXPORT __attribute__((visibility("default")))
