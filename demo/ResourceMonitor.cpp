#include "ResourceMonitor.h"

void ResourceMonitor::Sample() {
    int engine_cpu = 0, engine_used = 0, engine_total = 0, system_cpu = 0, system_used = 0, system_total = 0;
    // The figures use no page state, so reading them off the GUI thread is safe.
    page_->GetOakWebEngineProcessCpuInfo(engine_cpu);
    page_->GetOakWebEngineProcessMemInfo(engine_used, engine_total);
    page_->GetSystemCpuInfo(system_cpu);
    page_->GetSystemMemInfo(system_used, system_total);
    emit Sampled(QStringLiteral("Engine: CPU %1 %, memory %2 MiB   Machine: CPU %3 %, memory %4 / %5 MiB")
                     .arg(engine_cpu)
                     .arg(engine_used / 1024)
                     .arg(system_cpu)
                     .arg(system_used / 1024)
                     .arg(system_total / 1024));
}
