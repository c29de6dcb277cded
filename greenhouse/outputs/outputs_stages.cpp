#include "outputs_stages.h"

#include "greenhouse/controller/form4.h"

void registerGreenhouseOutputs()
{
}
