// cardbattle-server: the local development backend (see README.md). For development and tests
// only.

#include "BackendServer.h"

int main(int argc, char** argv) { return cb::backend::RunServerProgram(argc, argv); }
