/* The harness's watch on export calls (see CallWatch in harness.cpp). While it is installed,
   both slots of every routing table point at moxtestWatchEntry instead of the implementation.
   An entry point reaches it by its jump, with r10 = the address of the export's table and
   r11 = the code path: moxtestBeforeCall notes the call, sets the caller's floating-point state
   the harness asks for, puts moxtestWatchReturn in place of the return address and gives the
   implementation's address, which is entered with the caller's registers and stack as they
   were (stack arguments included). The implementation returns to moxtestWatchReturn, where
   moxtestAfterCall checks the state it left and gives the caller's return address back; the
   result registers pass through unchanged. */
        .text

        .globl moxtestWatchEntry
        .type moxtestWatchEntry, @function
        .p2align 4
moxtestWatchEntry:
        pushq %rbp
        movq %rsp, %rbp
        subq $192, %rsp
        movq %rdi, 0(%rsp)
        movq %rsi, 8(%rsp)
        movq %rdx, 16(%rsp)
        movq %rcx, 24(%rsp)
        movq %r8, 32(%rsp)
        movq %r9, 40(%rsp)
        movq %rax, 48(%rsp)
        movdqa %xmm0, 64(%rsp)
        movdqa %xmm1, 80(%rsp)
        movdqa %xmm2, 96(%rsp)
        movdqa %xmm3, 112(%rsp)
        movdqa %xmm4, 128(%rsp)
        movdqa %xmm5, 144(%rsp)
        movdqa %xmm6, 160(%rsp)
        movdqa %xmm7, 176(%rsp)
        movq %r10, %rdi
        movq %r11, %rsi
        leaq 8(%rbp), %rdx
        call moxtestBeforeCall
        movq %rax, %r11
        movq 0(%rsp), %rdi
        movq 8(%rsp), %rsi
        movq 16(%rsp), %rdx
        movq 24(%rsp), %rcx
        movq 32(%rsp), %r8
        movq 40(%rsp), %r9
        movq 48(%rsp), %rax
        movdqa 64(%rsp), %xmm0
        movdqa 80(%rsp), %xmm1
        movdqa 96(%rsp), %xmm2
        movdqa 112(%rsp), %xmm3
        movdqa 128(%rsp), %xmm4
        movdqa 144(%rsp), %xmm5
        movdqa 160(%rsp), %xmm6
        movdqa 176(%rsp), %xmm7
        movq %rbp, %rsp
        popq %rbp
        jmp *%r11
        .size moxtestWatchEntry, .-moxtestWatchEntry

        .globl moxtestWatchReturn
        .type moxtestWatchReturn, @function
        .p2align 4
moxtestWatchReturn:
        /* The implementation has popped the return address: the stack is as the caller's call
           instruction found it, 16-byte aligned. */
        subq $48, %rsp
        movdqa %xmm0, 0(%rsp)
        movdqa %xmm1, 16(%rsp)
        movq %rax, 32(%rsp)
        movq %rdx, 40(%rsp)
        call moxtestAfterCall
        movq %rax, %r11
        movdqa 0(%rsp), %xmm0
        movdqa 16(%rsp), %xmm1
        movq 32(%rsp), %rax
        movq 40(%rsp), %rdx
        addq $48, %rsp
        jmp *%r11
        .size moxtestWatchReturn, .-moxtestWatchReturn

        .section .note.GNU-stack,"",@progbits
