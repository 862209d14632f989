#include "sim/vehicles.h"

Vehicles vehicles;

void vehicles_clear() {
    vehicles.list.clear();
    vehicles.apcs.clear();
    vehicles.medevacs.clear();
    vehicles.tank_blasts.clear();
}
