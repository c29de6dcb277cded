// A library calling, through a weak reference, a function nothing defines:
// the linker accepts it with no option at all (the call would go to address
// 0), and cmake/check_model_links.cmake must name it. Its probe's test
// passes only when the check's message names the function.
extern "C" int talvo_self_test_defined_nowhere() __attribute__((weak));

namespace talvo::test {

int callDefinedNowhere()
{
    return talvo_self_test_defined_nowhere != nullptr ? talvo_self_test_defined_nowhere() : 0;
}

} // namespace talvo::test
