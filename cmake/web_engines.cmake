# INTRO_WEB_ENGINES: the browser engines the page's tests can drive here
# (tests/web, tests/make, tests/maker), each as Debian installs it
# (scripts/packages.txt): Chromium, Firefox ESR, and WebKitGTK's MiniBrowser
# with its WebDriver (under an Xvfb). Empty without Emscripten or Node.js.
find_program(INTRO_EMCC em++)
find_program(INTRO_NODE node)
find_program(INTRO_CHROMIUM NAMES chromium chromium-browser)
find_program(INTRO_FIREFOX firefox-esr)
find_program(INTRO_WEBKIT_DRIVER WebKitWebDriver)
find_program(INTRO_XVFB Xvfb)
set(INTRO_WEB_ENGINES)
if(INTRO_EMCC AND INTRO_NODE)
  if(INTRO_CHROMIUM)
    list(APPEND INTRO_WEB_ENGINES chromium)
  endif()
  if(INTRO_FIREFOX)
    list(APPEND INTRO_WEB_ENGINES firefox)
  endif()
  if(INTRO_WEBKIT_DRIVER AND INTRO_XVFB AND EXISTS /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser)
    list(APPEND INTRO_WEB_ENGINES webkit)
  endif()
endif()
