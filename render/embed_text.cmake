# Build-time step: turns one text file (a GLSL source) into a C++ source that defines a
# string constant with its exact bytes. Runs as `cmake -P` whenever the text file changes;
# never edit its output. Arguments: -DINPUT=<text> -DOUTPUT=<.cpp> -DNAME=<constant name>
file(READ "${INPUT}" text)
if(text MATCHES "\\)glsl\"")
  message(FATAL_ERROR "${INPUT} contains the raw-string terminator )glsl\"")
endif()
set(body "// Generated from ${INPUT}; edit that file, not this one.\n")
string(APPEND body "extern const char* const ${NAME};\n")
string(APPEND body "const char* const ${NAME} = R\"glsl(${text})glsl\";\n")
file(WRITE "${OUTPUT}" "${body}")
