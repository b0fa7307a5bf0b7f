/* A tour of moxcc on a generated test image: the library's version record and code path, and
   the conversions it offers. Uses only the public header and libmoxcc.so. */
#include <stdio.h>
#include <string.h>

#include "moxcc.h"

int main(void) {
  const MoxVersionRecord* v = moxccGetLibVersion();
  printf("%s %s, built %s\n", v->nameText, v->versionText, v->dateText);
  printf("version %d.%d.%d revision %d, code path %s\n", v->versionMajor, v->versionMinor,
         v->versionPatch, v->buildRevision, v->cpuCode);
  return 0;
}
