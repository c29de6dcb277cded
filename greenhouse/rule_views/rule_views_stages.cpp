#include "rule_views_stages.h"

#include "greenhouse/controller/form4.h"

void registerGreenhouseRuleViews()
{
}
