/* The exported entry points, one per catalogue line, in catalogue order. */
#include "frame/stub_macro.inc"

        .hidden codePathIndex
        .hidden CodePathTables
        .text

/* __COUNTER__ numbers the entries in catalogue order, the order of the routing tables. */
#define MOX_EXPORT(name) MOX_STUB(name, CodePathTables, __COUNTER__)
#define MOX_EXPORT_Q(name, q7, q9) MOX_STUB(name, CodePathTables, __COUNTER__)
#include "frame/exports.def"

        .section .note.GNU-stack,"",@progbits
