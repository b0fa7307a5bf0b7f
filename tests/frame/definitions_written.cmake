# Checks that every implementation the catalogue names is written out, as a whole word, in a
# library source that is not part of the catalogue's own expansion, so that grep finds where each
# export is defined (an implementation whose name is glued together by the preprocessor is not).
# The implementations are `name` for MOX_EXPORT(name) and `q7`, `q9` for MOX_EXPORT_Q(name, q7, q9).
# Arguments: CATALOGUE (frame/exports.def), SOURCE_DIR (the project's top directory).
file(READ ${CATALOGUE} cat_text)
# Entries stand at the start of a line; the explanatory comment indents its examples.
string(REGEX MATCHALL "\nMOX_EXPORT(_Q)?\\([A-Za-z0-9_, ]+\\)" entries "${cat_text}")
set(wanted)
foreach(e IN LISTS entries)
  string(REGEX REPLACE "\nMOX_EXPORT(_Q)?\\(([A-Za-z0-9_, ]+)\\)" "\\2" args "${e}")
  string(REPLACE " " "" args "${args}")
  string(REPLACE "," ";" args "${args}")
  list(LENGTH args n)
  if(n EQUAL 1)
    list(APPEND wanted "${args}")
  elseif(n EQUAL 3)
    list(GET args 1 q7)
    list(GET args 2 q9)
    list(APPEND wanted "${q7}" "${q9}")
  else()
    message(FATAL_ERROR "catalogue entry not understood: ${e}")
  endif()
endforeach()
list(LENGTH entries entry_count)
if(entry_count EQUAL 0)
  message(FATAL_ERROR "no entries read from ${CATALOGUE}")
endif()

# The library's sources and headers; frame/ files that expand the catalogue do not count.
file(GLOB_RECURSE sources
  ${SOURCE_DIR}/frame/*.cpp ${SOURCE_DIR}/frame/*.h
  ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cpp
  ${SOURCE_DIR}/lumachroma/*.cpp ${SOURCE_DIR}/lumachroma/*.h
  ${SOURCE_DIR}/models/*.cpp ${SOURCE_DIR}/models/*.h
  ${SOURCE_DIR}/tone/*.cpp ${SOURCE_DIR}/tone/*.h
  ${SOURCE_DIR}/bayer/*.cpp ${SOURCE_DIR}/bayer/*.h)
list(FILTER sources EXCLUDE REGEX "/frame/(impl\\.h|routing\\.cpp|frame\\.h)$")
set(words)
foreach(f IN LISTS sources)
  file(READ ${f} text)
  string(REGEX MATCHALL "[A-Za-z0-9_]+" ids "${text}")
  list(FILTER ids INCLUDE REGEX "^mox")
  list(APPEND words ${ids})
endforeach()
list(REMOVE_DUPLICATES words)

set(missing)
foreach(name IN LISTS wanted)
  list(FIND words "${name}" at)
  if(at EQUAL -1)
    list(APPEND missing "${name}")
  endif()
endforeach()
list(LENGTH wanted wanted_count)
list(LENGTH missing missing_count)
if(missing_count GREATER 0)
  list(JOIN missing "\n  " missing_text)
  message(FATAL_ERROR "${missing_count} of ${wanted_count} implementations are not written out "
                      "in any library source (their names are pasted together or missing):\n  "
                      "${missing_text}")
endif()
message(STATUS "all ${wanted_count} implementations of ${entry_count} catalogue entries are written out")
