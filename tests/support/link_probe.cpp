// Linked against one model library alone, with every shared library on the
// link line recorded, so that a test can list what that library brings in.
int main()
{
    return 0;
}
