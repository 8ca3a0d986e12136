/*
 * Component Manager: components, instances, the parameter block of a call, the
 * generic selectors and the calls a component makes.
 */
#ifndef NACRE_QT_COMPONENTS_H
#define NACRE_QT_COMPONENTS_H

#include "platform/quicktime/qt_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ComponentRecord* Component;
typedef struct ComponentInstanceRecord* ComponentInstance;

typedef struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
} ComponentDescription;

/* One call to a component: the selector and the call's parameters, in the order
   of the call, each in one pointer-wide slot (a 16-bit parameter sign-extended). */
typedef struct ComponentParameters {
    UInt8 flags;
    UInt8 paramSize; /* bytes of params in use */
    SInt16 what;     /* the selector */
    RefCon params[1];
} ComponentParameters;

/* A component's entry point, exported by the name of its 'dlle' resource. */
typedef ComponentResult (*ComponentRoutineProcPtr)(ComponentParameters* params, Handle storage);

/* A routine and the description of its parameter sizes. ProcInfo: bits 4-5 the
   result size, then 2 bits per parameter from bit 6 (1: one byte, 2: two bytes,
   3: four bytes), the instance storage first; the count ends at the first 0. */
typedef uint32_t ProcInfoType;
typedef void (*ProcPtr)(void);
typedef struct RoutineDescriptor {
    ProcPtr routine;
    ProcInfoType procInfo;
} RoutineDescriptor;
typedef const RoutineDescriptor* ComponentFunctionUPP;

enum {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4,
    kComponentRegisterSelect = -5,
    kComponentTargetSelect = -6,
    kComponentUnregisterSelect = -7,
    kComponentGetMPWorkFunctionSelect = -8
};

Component FindNextComponent(Component after, const ComponentDescription* looking);
OSErr OpenAComponent(Component comp, ComponentInstance* ci);
OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci);
OSErr CloseComponent(ComponentInstance ci);

Handle GetComponentInstanceStorage(ComponentInstance ci);
void SetComponentInstanceStorage(ComponentInstance ci, Handle storage);

/* Sends the call to another instance (the delegate) with its own storage. */
ComponentResult DelegateComponentCall(ComponentParameters* originalParams, ComponentInstance ci);
/* Calls fn with the storage followed by the call's parameters. */
ComponentResult CallComponentFunctionWithStorage(Handle storage, ComponentParameters* params, ComponentFunctionUPP fn);

/* The CanDo answer of ci for the selector. */
int32_t ComponentFunctionImplemented(ComponentInstance ci, SInt16 selector);
ComponentResult ComponentSetTarget(ComponentInstance ci, ComponentInstance target);

/* A copy of a resource of the component's file; an instance stands for its
   component. The caller disposes the handle. */
OSErr GetComponentResource(Component comp, OSType resType, SInt16 resID, Handle* theResource);

#ifdef __cplusplus
}
#endif

#endif
