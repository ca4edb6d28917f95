/*
 * The constructor and destructor do nothing, and the class holds no state.
 */
#include "Quota.h"

Quota::Quota() {}
Quota::~Quota() {}
