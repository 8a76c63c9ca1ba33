# Stand-ins for the vendor JPEG codec, which the codecs tests load under the
# vendor's file names: one complete, one lacking ijlErrorStr. Never installed.
foreach(variant IN ITEMS complete noerrorstr)
  add_library(zorvik_fakeijl_${variant} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/fakeijl/FakeIjl.cpp)
  target_include_directories(zorvik_fakeijl_${variant} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
endforeach()
target_compile_definitions(zorvik_fakeijl_noerrorstr PRIVATE FAKE_IJL_WITHOUT_ERRORSTR)

if(TARGET zorvik_tests_codecs)
  add_dependencies(zorvik_tests_codecs zorvik_fakeijl_complete zorvik_fakeijl_noerrorstr)
  target_compile_definitions(zorvik_tests_codecs PRIVATE
    ZORVIK_FAKE_IJL="$<TARGET_FILE:zorvik_fakeijl_complete>"
    ZORVIK_FAKE_IJL_NO_ERRORSTR="$<TARGET_FILE:zorvik_fakeijl_noerrorstr>")
  # libjpeg-turbo's own command-line coders, for cross-checks (scripts/setup.sh
  # installs them). Empty when missing: the tests that need them say so.
  find_program(ZORVIK_DJPEG djpeg)
  find_program(ZORVIK_CJPEG cjpeg)
  target_compile_definitions(zorvik_tests_codecs PRIVATE
    ZORVIK_DJPEG="$<$<BOOL:${ZORVIK_DJPEG}>:${ZORVIK_DJPEG}>"
    ZORVIK_CJPEG="$<$<BOOL:${ZORVIK_CJPEG}>:${ZORVIK_CJPEG}>")
endif()
