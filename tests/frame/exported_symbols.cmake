# Checks that the shared library defines exactly the catalogue's exports as dynamic symbols, and
# that every prototype of the public header is in the catalogue and stands under its family's
# heading (see the end of this file).
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${nm_out}")
# Every export carries the version node SYMBOL_VERSION (nm prints it as name@@node); the node
# itself shows as an absolute symbol.
set(exported)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[0-9a-f]+ ([A-Za-z]) ([^@]+)(@@?.*)?$" m "${line}")
  set(type "${CMAKE_MATCH_1}")
  set(sym "${CMAKE_MATCH_2}")
  set(node "${CMAKE_MATCH_3}")
  if(type STREQUAL "T" AND node STREQUAL "@@${SYMBOL_VERSION}")
    list(APPEND exported "${sym}")
  elseif(type STREQUAL "A" AND sym STREQUAL SYMBOL_VERSION)
    set(have_node TRUE)
  elseif(NOT type MATCHES "^[AW]$" OR sym MATCHES "^mox")
    message(FATAL_ERROR "unexpected dynamic symbol (want exports under ${SYMBOL_VERSION}): ${line}")
  endif()
endforeach()
if(NOT have_node)
  message(FATAL_ERROR "no version node ${SYMBOL_VERSION} in ${LIBRARY}")
endif()

file(READ ${CATALOGUE} cat_text)
# Entries stand at the start of a line; the explanatory comment indents its examples.
string(REGEX MATCHALL "\nMOX_EXPORT(_Q)?\\(([A-Za-z0-9_]+)" entries "${cat_text}")
set(catalogue)
foreach(e IN LISTS entries)
  string(REGEX REPLACE "\nMOX_EXPORT(_Q)?\\(" "" name "${e}")
  list(APPEND catalogue "${name}")
endforeach()

file(READ ${HEADER} header_text)
string(REGEX MATCHALL "\nMOX_API [^;(]*[ *]([A-Za-z0-9_]+)\\(" protos "${header_text}")
set(declared)
foreach(p IN LISTS protos)
  string(REGEX MATCH "([A-Za-z0-9_]+)\\($" m "${p}")
  list(APPEND declared "${CMAKE_MATCH_1}")
endforeach()

list(SORT exported)
set(sorted_catalogue ${catalogue})
list(SORT sorted_catalogue)
list(SORT declared)
if(NOT exported STREQUAL sorted_catalogue)
  message(FATAL_ERROR "exported symbols differ from the catalogue:\n exported: ${exported}\n catalogue: ${sorted_catalogue}")
endif()
if(NOT declared STREQUAL sorted_catalogue)
  message(FATAL_ERROR "header prototypes differ from the catalogue:\n header: ${declared}\n catalogue: ${sorted_catalogue}")
endif()
list(LENGTH exported n)
message(STATUS "${n} exports under ${SYMBOL_VERSION}, all from the catalogue, all declared in the header")

# Every prototype stands under its family's heading, the families in this order. A family
# heading is a line "/* ===== <title> ===== */"; the family of an export comes from its name by
# the first matching rule below (so a prototype moved under another heading fails), and the
# header's index at the top lists the family and section headings as they stand.
set(families
  "types=Types and layout names"
  "version=Version"
  "encode=RGB to luma/chroma (encoders)"
  "decode8=Luma/chroma to 8-bit RGB (decoders)"
  "decode16=Luma/chroma to packed 16-bit RGB (4-4-4, 5-5-5, 5-6-5, plain and dithered)"
  "layout=Chroma layout conversions"
  "models=Colour models"
  "tone=Tone curves, tone mapping and bit-depth reduction"
  "bayer=Bayer demosaicing")
set(rules
  "version=^moxccGetLibVersion$"
  "decode16=^moxi(YCbCr|YUV)(420|422)?To(BGR|RGB)(444|555|565)"
  "bayer=^moxi(CFAToRGB|DemosaicAHD)_"
  "tone=^moxi(Gamma|ToneMap|ReduceBits)"
  "models=^moxi(RGB|BGR|SBGR)To(HLS|HSV|XYZ|LUV|Lab|YCC|Gray|YCoCg)_"
  "models=^moxi(HLS|HSV|XYZ|LUV|Lab|YCC|YCoCg)To"
  "models=^moxi(ColorToGray|GrayToRGB|ColorTwist)"
  "layout=^moxi(YCbCr|YCrCb|CbYCr)[0-9]*(To([0-9]|YCbCr|YCrCb|CbYCr|Gray)|_)"
  "encode=^moxi(RGB|BGR)(555|565)?To"
  "decode8=^moxi(YCbCr|YCrCb|CbYCr|YUV)[0-9]*To(BGR|RGB)")

# The headings and prototypes in the order they stand (";" would split CMake lists).
string(REPLACE ";" "," text "${header_text}")
string(FIND "${text}" "\n/* ===== end of exports ===== */" end)
if(end LESS 0)
  message(FATAL_ERROR "${HEADER}: no line /* ===== end of exports ===== */")
endif()
string(SUBSTRING "${text}" 0 ${end} body)
string(REGEX MATCHALL "\n/\\* ===== [^\n]* ===== \\*/|\n/\\* ----- [^\n]*[^ \n-] -----|\nMOX_API [^,(]*[ *][A-Za-z0-9_]+\\("
       items "${body}")
set(family "")
set(family_index 0)
set(seen "")
set(misplaced "")
foreach(item IN LISTS items)
  if(item MATCHES "^\n/\\* ===== (.*) ===== \\*/$")
    set(title "${CMAKE_MATCH_1}")
    list(APPEND seen "${title}")
    set(family "")
    set(i 0)
    foreach(f IN LISTS families)
      string(REGEX MATCH "^([a-z0-9]+)=(.*)$" m "${f}")
      if(CMAKE_MATCH_2 STREQUAL title)
        set(family "${CMAKE_MATCH_1}")
        if(i LESS family_index)
          message(FATAL_ERROR "${HEADER}: family heading '${title}' out of order")
        endif()
        set(family_index ${i})
      endif()
      math(EXPR i "${i} + 1")
    endforeach()
    if(family STREQUAL "")
      message(FATAL_ERROR "${HEADER}: unknown family heading '${title}'")
    endif()
  elseif(item MATCHES "^\n/\\* ----- (.*[^ -]) -----$")
    list(APPEND seen "  ${CMAKE_MATCH_1}")
  elseif(item MATCHES "([A-Za-z0-9_]+)\\($")
    set(name "${CMAKE_MATCH_1}")
    set(want "")
    foreach(r IN LISTS rules)
      string(REGEX MATCH "^([a-z0-9]+)=(.*)$" m "${r}")
      set(id "${CMAKE_MATCH_1}")
      if(want STREQUAL "" AND name MATCHES "${CMAKE_MATCH_2}")
        set(want "${id}")
      endif()
    endforeach()
    if(want STREQUAL "")
      message(FATAL_ERROR "no family rule matches ${name} (add one to ${CMAKE_CURRENT_LIST_FILE})")
    endif()
    if(NOT want STREQUAL family)
      list(APPEND misplaced "${name} (family ${want}) under heading '${title}'")
    endif()
  endif()
endforeach()
if(misplaced)
  list(JOIN misplaced "\n " misplaced)
  message(FATAL_ERROR "prototypes under another family's heading:\n ${misplaced}")
endif()
list(LENGTH families nf)
list(LENGTH seen ns)
# The index: " *   <family>" and " *     <section>" lines between "Contents" and "General rules".
string(REGEX MATCH "\n \\* Contents\n \\* -+\n(.*)\n \\*\n \\* General rules" m "${text}")
string(REGEX MATCHALL "\n \\*   [^\n]+" index_lines "\n${CMAKE_MATCH_1}")
set(index "")
foreach(l IN LISTS index_lines)
  string(REGEX REPLACE "^\n \\*   " "" l "${l}")
  list(APPEND index "${l}")
endforeach()
if(NOT index STREQUAL seen)
  list(JOIN index "\n " index)
  list(JOIN seen "\n " seen)
  message(FATAL_ERROR "the header's index differs from its headings:\n index:\n ${index}\n headings:\n ${seen}")
endif()
message(STATUS "every prototype under its family's heading, ${nf} families, index up to date")
