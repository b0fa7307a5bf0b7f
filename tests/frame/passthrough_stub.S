/* An entry point of the library's own form, routed through a test table, so a test can check
   what reaches an implementation through it. */
#include "frame/stub_macro.inc"

        .text
MOX_STUB(moxtestPassThrough, moxtestRoutingTable, 0)

        .section .note.GNU-stack,"",@progbits
