# Copies a stand-in host source without the lines from its "// drop-begin"
# line to its "// drop-end" line, both included: the class that a look-up
# failure test puts first on its class path, made from the one host source.
#   cmake -DIN=<host source> -DOUT=<copy> -P drop_marked.cmake

if(NOT DEFINED IN OR NOT DEFINED OUT)
  message(FATAL_ERROR "usage: cmake -DIN=<source> -DOUT=<copy> -P drop_marked.cmake")
endif()
file(READ "${IN}" _text)

# The offsets of the start of the marker's line and of the start of the next
# line. The marker must stand once, on a line of its own.
function(_marker_line marker start_out next_out)
  string(FIND "${_text}" "${marker}" _at)
  string(FIND "${_text}" "${marker}" _last REVERSE)
  if(_at EQUAL -1 OR NOT _at EQUAL _last)
    message(FATAL_ERROR "${IN}: \"${marker}\" must stand exactly once")
  endif()
  string(SUBSTRING "${_text}" 0 ${_at} _before)
  string(FIND "${_before}" "\n" _start REVERSE)
  math(EXPR _start "${_start} + 1")
  string(SUBSTRING "${_text}" ${_start} -1 _rest)
  string(FIND "${_rest}" "\n" _length)
  if(_length EQUAL -1)
    string(LENGTH "${_rest}" _length)
    set(_next_line 0)
  else()
    set(_next_line 1)
  endif()
  string(SUBSTRING "${_rest}" 0 ${_length} _line)
  string(STRIP "${_line}" _line)
  if(NOT _line STREQUAL marker)
    message(FATAL_ERROR "${IN}: \"${marker}\" must stand on a line of its own")
  endif()
  math(EXPR _next "${_start} + ${_length} + ${_next_line}")
  set(${start_out} ${_start} PARENT_SCOPE)
  set(${next_out} ${_next} PARENT_SCOPE)
endfunction()

_marker_line("// drop-begin" _from _unused)
_marker_line("// drop-end" _unused _to)
if(NOT _from LESS _to)
  message(FATAL_ERROR "${IN}: \"// drop-end\" stands before \"// drop-begin\"")
endif()
string(SUBSTRING "${_text}" 0 ${_from} _head)
string(SUBSTRING "${_text}" ${_to} -1 _tail)
file(WRITE "${OUT}" "${_head}${_tail}")
