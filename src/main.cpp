// Entry point: platform up, VellicorApp, run, platform down.
#include "app/vellicor_app.h"

int main() { return 0; }  // TODO(spine)
