# Writes gl_calls.h for the OpenGL ES build from the API's own header: the rules that every
# file outside the fixed-function layer is compiled under (render/gles/gl_api.h).
#   tv_write_gl_calls(HEADER OUT): HEADER is GLES3/gl3.h, OUT the file to write.

# The entry points the facade stands for (render/gl_fixed.h), or that only the layer may
# touch (the vertex attributes and arrays its draws set): a call of one of them from outside
# the layer does not compile.
set(tvFacadeCalls
  glEnable glDisable glActiveTexture glBindTexture glUseProgram glLinkProgram glTexImage2D
  glTexParameteri glTexParameterf glDrawElements glDrawBuffers glBindVertexArray
  glVertexAttribPointer glEnableVertexAttribArray glDisableVertexAttribArray
  glVertexAttrib1f glVertexAttrib2f glVertexAttrib3f glVertexAttrib4f
  glVertexAttrib1fv glVertexAttrib2fv glVertexAttrib3fv glVertexAttrib4fv)

function(tv_write_gl_calls header out)
  file(STRINGS "${header}" lines REGEX "GL_APIENTRY gl[A-Za-z0-9_]+")
  set(text "// Written by the build from ${header} (render/gles/gl_calls.cmake); not edited.\n")
  string(APPEND text "// The facade's entry points, outside the layer: use gl::X (render/gl_fixed.h).\n")
  foreach(call IN LISTS tvFacadeCalls)
    string(APPEND text "#pragma GCC poison ${call}\n")
  endforeach()
  string(APPEND text "// Every other one draws what the layer holds back before it acts.\n")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "GL_APIENTRY (gl[A-Za-z0-9_]+)" found "${line}")
    set(call "${CMAKE_MATCH_1}")
    if(call IN_LIST tvFacadeCalls)
      continue()
    endif()
    string(APPEND text "#define ${call}(...) (::gl::DrawPending(), ::${call}(__VA_ARGS__))\n")
  endforeach()
  file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
endfunction()
