// Deletes an object through a Mama*, which Mama's protected destructor forbids.

#include "mama.h"

void release(Mama* mama) { delete mama; }
