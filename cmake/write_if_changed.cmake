# bm_write_if_changed(PATH TEXT): writes TEXT to PATH only when the file holds
# something else, so an unchanged output keeps its time and nothing that
# depends on it builds again. Included by the configure step and by -P scripts.
function(bm_write_if_changed path text)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()
