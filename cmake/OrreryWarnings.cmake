# Warning flags for every target of the project (not for dependencies).
set(ORRERY_WARNING_FLAGS -Wall -Wextra)
if(ORRERY_WERROR)
  list(APPEND ORRERY_WARNING_FLAGS -Werror)
endif()
