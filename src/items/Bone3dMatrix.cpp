/*
 * Empty construction and destruction of the per-bone skin matrix record.
 */
#include "Bone3dMatrix.h"

Bone3dMatrix::Bone3dMatrix() {}

Bone3dMatrix::~Bone3dMatrix() = default;
