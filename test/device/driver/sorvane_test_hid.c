// A HID minidriver that stands in for a HID device being plugged in: loaded
// for a root device node, it gives the HID class driver a device with a
// vendor-defined top-level collection, which Windows then lists as a raw input
// device and announces as a HID interface. Removing the device node unplugs
// it.
#include <ntddk.h>

// clang-format off
// hidusage.h first: hidclass.h uses its types.
#include <hidusage.h>
#include <hidclass.h>
// clang-format on

// mingw-w64's hidclass.h numbers these 0 to 5; the HID class driver sends the
// codes of its own interface.
#undef IOCTL_HID_GET_DEVICE_DESCRIPTOR
#undef IOCTL_HID_GET_REPORT_DESCRIPTOR
#undef IOCTL_HID_READ_REPORT
#undef IOCTL_HID_WRITE_REPORT
#undef IOCTL_HID_GET_STRING
#undef IOCTL_HID_GET_DEVICE_ATTRIBUTES
#define IOCTL_HID_GET_DEVICE_DESCRIPTOR HID_CTL_CODE(0)
#define IOCTL_HID_GET_REPORT_DESCRIPTOR HID_CTL_CODE(1)
#define IOCTL_HID_READ_REPORT HID_CTL_CODE(2)
#define IOCTL_HID_GET_STRING HID_CTL_CODE(4)
#define IOCTL_HID_GET_DEVICE_ATTRIBUTES HID_CTL_CODE(9)

// The minidriver interface of the HID class driver, which mingw-w64 lacks.

// What a minidriver tells the HID class driver about itself.
typedef struct {
  ULONG Revision;
  PDRIVER_OBJECT DriverObject;
  PUNICODE_STRING RegistryPath;
  ULONG DeviceExtensionSize;
  BOOLEAN DevicesArePolled;
  UCHAR Reserved[3];
} HID_MINIDRIVER_REGISTRATION;

// The extension of each device object that the HID class driver creates; the
// minidriver's own part is MiniDeviceExtension.
typedef struct {
  PDEVICE_OBJECT PhysicalDeviceObject;
  PDEVICE_OBJECT NextDeviceObject;
  PVOID MiniDeviceExtension;
} HID_DEVICE_EXTENSION;

// The answer to IOCTL_HID_GET_DEVICE_ATTRIBUTES.
typedef struct {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
  USHORT Reserved[11];
} HID_DEVICE_ATTRIBUTES;

#pragma pack(push, 1)
// The answer to IOCTL_HID_GET_DEVICE_DESCRIPTOR: a USB HID descriptor with
// one report descriptor.
typedef struct {
  UCHAR bLength;
  UCHAR bDescriptorType;
  USHORT bcdHID;
  UCHAR bCountry;
  UCHAR bNumDescriptors;
  UCHAR bReportType;
  USHORT wReportLength;
} HID_DESCRIPTOR;
#pragma pack(pop)

// Registers the minidriver with the HID class driver.
NTSTATUS NTAPI HidRegisterMinidriver(HID_MINIDRIVER_REGISTRATION* registration);

// The device's identity, as its raw input device info gives it.
enum {
  kVendorId = 0x1209,
  kProductId = 0x0001,
  kVersionNumber = 0x0100,
};

// One top-level collection, usage page 0xFF00 (vendor-defined), usage 1, with
// an input report of one byte.
static const UCHAR kReportDescriptor[] = {
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x09, 0x01,        //   Usage (1)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0xC0,              // End Collection
};

// Returns the device's string of `id`, or null: the manufacturer, the product
// and the serial number, by the ids that Wine's HID class driver asks with
// (1 to 3) and by those of Windows' (14 to 16).
static PCWSTR String(ULONG id) {
  switch (id) {
    case 1:
    case 14:
      return L"Sorvane Test";
    case 2:
    case 15:
      return L"Sorvane Test HID";
    case 3:
    case 16:
      return L"0001";
    default:
      return NULL;
  }
}

// The minidriver's part of a device's extension.
typedef struct {
  // Guards the fields below.
  KSPIN_LOCK lock;
  // The read the device keeps pending until it is removed or cancelled.
  PIRP pending_read;
  // Whether the device is being removed: reads fail from then on.
  BOOLEAN removed;
} TestHidDevice;

// Returns the minidriver's part of the extension of `device_object`.
static TestHidDevice* DeviceOf(PDEVICE_OBJECT device_object) {
  return ((HID_DEVICE_EXTENSION*)device_object->DeviceExtension)
      ->MiniDeviceExtension;
}

// Returns the device below the HID class driver's, the root device node's.
static PDEVICE_OBJECT NextDeviceOf(PDEVICE_OBJECT device_object) {
  return ((HID_DEVICE_EXTENSION*)device_object->DeviceExtension)
      ->NextDeviceObject;
}

// Completes `irp` with `status` and `information`; returns `status`.
static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

// Called when the pending read is cancelled.
static VOID CancelRead(PDEVICE_OBJECT device_object, PIRP irp) {
  IoReleaseCancelSpinLock(irp->CancelIrql);
  TestHidDevice* device = DeviceOf(device_object);
  KIRQL irql;
  KeAcquireSpinLock(&device->lock, &irql);
  if (device->pending_read == irp) {
    device->pending_read = NULL;
  }
  KeReleaseSpinLock(&device->lock, irql);
  Complete(irp, STATUS_CANCELLED, 0);
}

// Keeps `irp`, a read, pending: the device never has a report to give.
static NTSTATUS KeepReadPending(PDEVICE_OBJECT device_object, PIRP irp) {
  TestHidDevice* device = DeviceOf(device_object);
  KIRQL irql;
  KeAcquireSpinLock(&device->lock, &irql);
  if (device->removed || device->pending_read != NULL) {
    KeReleaseSpinLock(&device->lock, irql);
    return Complete(
        irp, device->removed ? STATUS_DELETE_PENDING : STATUS_DEVICE_BUSY, 0);
  }
  IoSetCancelRoutine(irp, CancelRead);
  if (irp->Cancel && IoSetCancelRoutine(irp, NULL) != NULL) {
    KeReleaseSpinLock(&device->lock, irql);
    return Complete(irp, STATUS_CANCELLED, 0);
  }
  IoMarkIrpPending(irp);
  device->pending_read = irp;
  KeReleaseSpinLock(&device->lock, irql);
  return STATUS_PENDING;
}

// Fails the pending read, if any, and every read from now on: the class
// driver waits for its read to end before it lets the device go.
static VOID EndReads(TestHidDevice* device) {
  KIRQL irql;
  KeAcquireSpinLock(&device->lock, &irql);
  device->removed = TRUE;
  PIRP irp = device->pending_read;
  device->pending_read = NULL;
  // A null cancel routine: the cancel is under way and completes the read.
  if (irp != NULL && IoSetCancelRoutine(irp, NULL) == NULL) {
    irp = NULL;
  }
  KeReleaseSpinLock(&device->lock, irql);
  if (irp != NULL) {
    Complete(irp, STATUS_DELETE_PENDING, 0);
  }
}

// Copies `size` bytes of `data` into the output buffer of `irp`, a request
// of the HID class driver, and completes it.
static NTSTATUS Answer(PIRP irp, const void* data, ULONG size) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  if (stack->Parameters.DeviceIoControl.OutputBufferLength < size) {
    return Complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
  }
  RtlCopyMemory(irp->UserBuffer, data, size);
  return Complete(irp, STATUS_SUCCESS, size);
}

// Called with each request of the HID class driver.
static NTSTATUS DispatchInternalDeviceControl(PDEVICE_OBJECT device_object,
                                              PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  switch (stack->Parameters.DeviceIoControl.IoControlCode) {
    case IOCTL_HID_GET_DEVICE_DESCRIPTOR: {
      const HID_DESCRIPTOR descriptor = {
          sizeof(HID_DESCRIPTOR),   0x21, 0x0111, 0, 1, 0x22,
          sizeof(kReportDescriptor)};
      return Answer(irp, &descriptor, sizeof(descriptor));
    }
    case IOCTL_HID_GET_REPORT_DESCRIPTOR:
      return Answer(irp, kReportDescriptor, sizeof(kReportDescriptor));
    case IOCTL_HID_GET_DEVICE_ATTRIBUTES: {
      const HID_DEVICE_ATTRIBUTES attributes = {sizeof(HID_DEVICE_ATTRIBUTES),
                                                kVendorId,
                                                kProductId,
                                                kVersionNumber,
                                                {0}};
      return Answer(irp, &attributes, sizeof(attributes));
    }
    case IOCTL_HID_GET_STRING: {
      // The string id in the low word, the language in the high one.
      const ULONG id =
          (ULONG)(ULONG_PTR)stack->Parameters.DeviceIoControl.Type3InputBuffer &
          0xFFFF;
      PCWSTR text = String(id);
      if (text == NULL) {
        return Complete(irp, STATUS_INVALID_PARAMETER, 0);
      }
      return Answer(irp, text, (ULONG)((wcslen(text) + 1) * sizeof(WCHAR)));
    }
    case IOCTL_HID_READ_REPORT:
      return KeepReadPending(device_object, irp);
    default:
      return Complete(irp, STATUS_NOT_SUPPORTED, 0);
  }
}

// Called with each PnP request: ends the reads when the device goes, and
// passes every request on to the root device node.
static NTSTATUS DispatchPnp(PDEVICE_OBJECT device_object, PIRP irp) {
  const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
  if (minor == IRP_MN_SURPRISE_REMOVAL || minor == IRP_MN_REMOVE_DEVICE) {
    EndReads(DeviceOf(device_object));
  }
  IoSkipCurrentIrpStackLocation(irp);
  return IoCallDriver(NextDeviceOf(device_object), irp);
}

// Called with each power request: passes it on to the root device node.
static NTSTATUS DispatchPower(PDEVICE_OBJECT device_object, PIRP irp) {
  PoStartNextPowerIrp(irp);
  IoSkipCurrentIrpStackLocation(irp);
  return PoCallDriver(NextDeviceOf(device_object), irp);
}

// Called by the HID class driver for each device node it creates a device
// for.
static NTSTATUS AddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT device_object) {
  (void)driver;
  TestHidDevice* device = DeviceOf(device_object);
  KeInitializeSpinLock(&device->lock);
  device->pending_read = NULL;
  device->removed = FALSE;
  return STATUS_SUCCESS;
}

// Called when the driver is unloaded, once its devices are gone.
static VOID DriverUnload(PDRIVER_OBJECT driver) { (void)driver; }

// Called when the driver is loaded: registers it as a HID minidriver.
NTSTATUS DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registry_path) {
  driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] =
      DispatchInternalDeviceControl;
  driver->MajorFunction[IRP_MJ_PNP] = DispatchPnp;
  driver->MajorFunction[IRP_MJ_POWER] = DispatchPower;
  driver->DriverExtension->AddDevice = AddDevice;
  driver->DriverUnload = DriverUnload;
  HID_MINIDRIVER_REGISTRATION registration = {0};
  registration.Revision = HID_REVISION;
  registration.DriverObject = driver;
  registration.RegistryPath = registry_path;
  registration.DeviceExtensionSize = sizeof(TestHidDevice);
  registration.DevicesArePolled = FALSE;
  const NTSTATUS status = HidRegisterMinidriver(&registration);
  if (!NT_SUCCESS(status)) {
    DbgPrint("sorvane_test_hid: HidRegisterMinidriver failed: %#lx\n", status);
  }
  return status;
}
