// A kernel-mode driver that stands in for a device being plugged in: loading
// it registers and enables one device interface, which makes Windows announce
// its arrival; unloading it disables the interface, which makes Windows
// announce its removal.
#include <ntddk.h>

// The interface class, used by nothing but this test device:
// {6521a722-591a-4eb2-8e39-c3492ded983f}.
static const GUID kTestDeviceInterfaceClass = {
    0x6521a722,
    0x591a,
    0x4eb2,
    {0x8e, 0x39, 0xc3, 0x49, 0x2d, 0xed, 0x98, 0x3f}};

// The device object; Windows gives only a named one a symbolic link.
static PDEVICE_OBJECT device;
// The symbolic link of the registered interface.
static UNICODE_STRING interface_link;

// Returns a pool-allocated, terminated copy of the first `length` characters
// of `text`, or null.
static PWSTR AllocateWideString(PCWSTR text, SIZE_T length) {
  PWSTR copy = ExAllocatePool(PagedPool, (length + 1) * sizeof(WCHAR));
  if (copy != NULL) {
    RtlCopyMemory(copy, text, length * sizeof(WCHAR));
    copy[length] = L'\0';
  }
  return copy;
}

// Returns a pool-allocated instance ID that no earlier load used: the time
// of the query in hexadecimal, as an ID reused within one system is refused.
static PWSTR AllocateFreshInstanceId(void) {
  LARGE_INTEGER time;
  KeQuerySystemTime(&time);
  WCHAR digits[16];
  for (int i = 0; i < 16; ++i) {
    digits[i] = L"0123456789ABCDEF"[(time.QuadPart >> (60 - 4 * i)) & 0xF];
  }
  return AllocateWideString(digits, 16);
}

// Called for every PnP request; answers the ID queries that Windows sends
// while it registers the interface, and leaves every other request as it is.
static NTSTATUS DispatchPnp(PDEVICE_OBJECT device_object, PIRP irp) {
  (void)device_object;
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  NTSTATUS status = irp->IoStatus.Status;
  if (stack->MinorFunction == IRP_MN_QUERY_ID) {
    static const WCHAR kDeviceId[] = L"ROOT\\SORVANE_TEST_DEVICE";
    PWSTR id = NULL;
    if (stack->Parameters.QueryId.IdType == BusQueryDeviceID) {
      id = AllocateWideString(kDeviceId, ARRAYSIZE(kDeviceId) - 1);
    } else if (stack->Parameters.QueryId.IdType == BusQueryInstanceID) {
      id = AllocateFreshInstanceId();
    }
    if (id != NULL) {
      irp->IoStatus.Information = (ULONG_PTR)id;
      status = STATUS_SUCCESS;
    }
  }
  irp->IoStatus.Status = status;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

// Called when the driver is unloaded: announces the removal and cleans up.
static VOID DriverUnload(PDRIVER_OBJECT driver) {
  (void)driver;
  NTSTATUS status = IoSetDeviceInterfaceState(&interface_link, FALSE);
  if (!NT_SUCCESS(status)) {
    DbgPrint("sorvane_test_device: disabling the interface failed: %#lx\n",
             status);
  }
  RtlFreeUnicodeString(&interface_link);
  IoDeleteDevice(device);
}

// Called when the driver is loaded: creates the device and enables its
// interface, which announces the arrival.
NTSTATUS DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registry_path) {
  (void)registry_path;
  driver->MajorFunction[IRP_MJ_PNP] = DispatchPnp;
  driver->DriverUnload = DriverUnload;
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, L"\\Device\\SorvaneTestDevice");
  NTSTATUS status =
      IoCreateDevice(driver, 0, &name, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
  if (!NT_SUCCESS(status)) {
    DbgPrint("sorvane_test_device: creating the device failed: %#lx\n", status);
    return status;
  }
  status = IoRegisterDeviceInterface(device, &kTestDeviceInterfaceClass, NULL,
                                     &interface_link);
  if (!NT_SUCCESS(status)) {
    DbgPrint("sorvane_test_device: registering the interface failed: %#lx\n",
             status);
    IoDeleteDevice(device);
    return status;
  }
  status = IoSetDeviceInterfaceState(&interface_link, TRUE);
  if (!NT_SUCCESS(status)) {
    DbgPrint("sorvane_test_device: enabling the interface failed: %#lx\n",
             status);
    RtlFreeUnicodeString(&interface_link);
    IoDeleteDevice(device);
  }
  return status;
}
