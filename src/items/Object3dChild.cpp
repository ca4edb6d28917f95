/*
 * Default construction and destruction of the empty Object3dChild record.
 */
#include "Object3dChild.h"

Object3dChild::Object3dChild() = default;

Object3dChild::~Object3dChild() = default;
