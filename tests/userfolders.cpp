/*
 * Constructing this global redirects the user folders during static initialisation, before main.
 */
#include "userfolders.h"

namespace {
const OwnUserFolders g_ownUserFolders;
} // namespace
