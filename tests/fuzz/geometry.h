// The memory each operand of an export may touch, derived from the export's name and the rules
// its header section gives. Every rule lives in one place below, with a comment; the fuzz target
// (fuzz_exports.cpp) allocates exactly these bytes between inaccessible pages.
#ifndef MOXCC_TESTS_FUZZ_GEOMETRY_H
#define MOXCC_TESTS_FUZZ_GEOMETRY_H

#include <cstdint>
#include <string>
#include <vector>

namespace moxfuzz {

// One plane of an operand: `rows` rows (row 0 .. rows-1, plus `rowsAbove` rows before row 0
// that the call may also touch) of `rowBytes` bytes each. `elem` is the element size: a pitch
// of a 16-bit or wider operand may be used as given or divided toward zero by the element size
// (each family says which), so the allocation covers both.
struct PlaneShape {
  int64_t rowBytes = 0;
  int64_t rows = 0;
  int64_t rowsAbove = 0;
  int elem = 1;
};

// One pointer argument of the prototype (a plain pointer, or an array of plane pointers), in
// prototype order. `write` marks destinations (and in-place operands); `wholeImage` operands
// take no pitch argument: the function derives each plane's pitch from the width, which is
// then the plane's rowBytes.
struct OperandShape {
  std::vector<PlaneShape> planes;
  bool write = false;
  bool wholeImage = false;
};

// The arguments the geometry depends on besides the name.
struct GeometryArgs {
  int width = 0, height = 0;  // regionSize, or imageSize for the Bayer functions
  int rectX = 0, rectY = 0, rectW = 0, rectH = 0;  // regionRect of the Bayer functions
  std::vector<int> ints;  // the plain int arguments that are not pitches, in order
};

// The operands of export `name`, in prototype order. An empty result with `error` set means the
// name is not understood (a fault of this table, reported by the target at start-up).
std::vector<OperandShape> OperandsOf(const std::string& name, const GeometryArgs& a,
                                     std::string* error);

}  // namespace moxfuzz

#endif
