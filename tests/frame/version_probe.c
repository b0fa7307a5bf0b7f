/* Prints the version record that libmoxcc.so answers with, for the process-level tests. */
#include <stdio.h>

#include "moxcc.h"

int main(void) {
  const MoxVersionRecord* v = moxccGetLibVersion();
  printf("cpuCode=%s name=%s\n", v->cpuCode, v->nameText);
  return 0;
}
