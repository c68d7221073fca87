# The hardening Debian builds its packages with: a stack protector, checked
# libc calls, and a relocation table that is bound at start and then made
# read-only. The sanitizer and fuzzing builds go without it: their own
# instrumentation checks the same faults, and fortified libc calls would hide
# some of them from AddressSanitizer.
if(QZT38_HARDEN AND NOT QZT38_SANITIZE AND NOT QZT38_BUILD_FUZZ)
  if(WIN32)
    # Windows' own: a relocatable image at a random address, and data that
    # cannot run. The stack protector and the checked calls are left out:
    # MinGW keeps their run-time in libssp, which every program that links
    # the static library would have to name as well.
    add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
  else()
    add_compile_options(-fstack-protector-strong)
    # The checked calls need the optimiser; a Debug build would only warn.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
