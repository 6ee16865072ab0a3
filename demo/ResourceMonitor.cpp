#include "ResourceMonitor.h"

void ResourceMonitor::Sample() {
    // The engine's outputs stay as they are while none of its processes runs.
    int engine_cpu = 0, engine_used = -1, engine_total = 0, system_cpu = 0, system_used = 0, system_total = 0;
    // The figures use no page state, so reading them off the GUI thread is safe.
    page_->GetOakWebEngineProcessCpuInfo(engine_cpu);
    page_->GetOakWebEngineProcessMemInfo(engine_used, engine_total);
    page_->GetSystemCpuInfo(system_cpu);
    page_->GetSystemMemInfo(system_used, system_total);
    const QString engine = engine_used < 0 ? tr("not running")
                                           : tr("CPU %1 %, memory %2 MiB").arg(engine_cpu).arg(engine_used / 1024);
    // One pass: the engine's text holds percent signs of its own.
    emit Sampled(tr("Engine: %1   Machine: CPU %2 %, memory %3 / %4 MiB")
                     .arg(engine, QString::number(system_cpu), QString::number(system_used / 1024),
                          QString::number(system_total / 1024)));
}
