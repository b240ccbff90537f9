#pragma once

// QV_FOR_EACH(macro, arg, a, b, c) expands to macro(arg, a) macro(arg, b) macro(arg, c).
// Up to 256 items; used by the value-class and enumeration declarations.
#define QV_PARENS ()
#define QV_EXPAND(...) QV_EXPAND4(QV_EXPAND4(QV_EXPAND4(QV_EXPAND4(__VA_ARGS__))))
#define QV_EXPAND4(...) QV_EXPAND3(QV_EXPAND3(QV_EXPAND3(QV_EXPAND3(__VA_ARGS__))))
#define QV_EXPAND3(...) QV_EXPAND2(QV_EXPAND2(QV_EXPAND2(QV_EXPAND2(__VA_ARGS__))))
#define QV_EXPAND2(...) QV_EXPAND1(QV_EXPAND1(QV_EXPAND1(QV_EXPAND1(__VA_ARGS__))))
#define QV_EXPAND1(...) __VA_ARGS__

#define QV_FOR_EACH(macro, arg, ...) __VA_OPT__(QV_EXPAND(QV_FOR_EACH_HELPER(macro, arg, __VA_ARGS__)))
#define QV_FOR_EACH_HELPER(macro, arg, a1, ...) \
  macro(arg, a1) __VA_OPT__(QV_FOR_EACH_AGAIN QV_PARENS(macro, arg, __VA_ARGS__))
#define QV_FOR_EACH_AGAIN() QV_FOR_EACH_HELPER
