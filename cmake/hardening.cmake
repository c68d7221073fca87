# The hardening Debian builds its packages with: a stack protector, checked
# libc calls, and a relocation table that is bound at start and then made
# read-only. The sanitizer and fuzzing builds go without it: their own
# instrumentation checks the same faults, and fortified libc calls would hide
# some of them from AddressSanitizer.
option(QZT38_HARDEN "Build with the hardening flags of Debian's packages" ON)
if(QZT38_HARDEN AND NOT QZT38_SANITIZE AND NOT QZT38_BUILD_FUZZ)
  add_compile_options(-fstack-protector-strong)
  # The checked calls need the optimiser; a Debug build would only warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  if(WIN32)
    # Windows' own: a relocatable image at a random address, and data that
    # cannot run.
    add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
    # The stack protector's and the checked calls' run-time, libssp, which
    # MinGW links only when told.
    add_link_options(-fstack-protector-strong)
  else()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
