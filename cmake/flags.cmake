# The compiler flags of every target: warnings, and no implicit conversion
# between QString and 8-bit text (what such a conversion would guess is an
# encoding, and every file here is Windows-1250).
add_library(mirawen_flags INTERFACE)
target_compile_options(mirawen_flags INTERFACE -Wall -Wextra -Wshadow -Wpedantic)
# A target with MIRAWEN_ASCII_LITERALS set (the test suites, whose tables are
# written as plain literals) still turns a string literal into a QString; a
# char pointer or a QByteArray never.
target_compile_definitions(mirawen_flags INTERFACE
  QT_NO_CAST_TO_ASCII
  $<IF:$<BOOL:$<TARGET_PROPERTY:MIRAWEN_ASCII_LITERALS>>,QT_RESTRICTED_CAST_FROM_ASCII,QT_NO_CAST_FROM_ASCII>)

# Links mirawen_flags into every target compiled under `dir`, so that a new
# target gets them without asking. Called once, after every folder is read.
function(mirawen_flags_on_every_target dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE mirawen_flags)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    mirawen_flags_on_every_target(${subdir})
  endforeach()
endfunction()
