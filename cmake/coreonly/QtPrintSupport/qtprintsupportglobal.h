// Found before Qt's own on mirawen_model's include path (src/CMakeLists.txt):
// every QtPrintSupport header starts by including this one, so a model source that
// includes one does not build.
#error "mirawen_model is Qt Core only: no QtPrintSupport header here"
