// Linked into every program of the address run's build. A library opened at
// run time stays loaded until the process ends: the leak checker scans a
// library's data only while it is mapped, so the blocks a closed library's
// globals still held (Mesa's GL driver, which the GL vendor library closes at
// exit) were reported as leaks with no module to name them by. Blocks a
// library truly loses are still reported, under its name.
extern "C" int dlclose(void*)
{
    return 0;
}
